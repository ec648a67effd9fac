#include "commands/export/export.h"

#include "commands/export/docx/package.h"
#include "os/file.h"

namespace ondrel {
namespace {

SaveResult save_as(shell::Desktop& app, const shell::FileFilter& filter,
                   const std::string& suggested_name,
                   const std::function<Result<std::string>()>& build) {
    const auto path = app.ask_save_path(filter, suggested_name);
    if (!path)
        return std::nullopt;
    const auto bytes = build();
    if (!bytes)
        return fail(DocumentError::Write, *path, bytes.error());
    if (const auto written = os::write_file(*path, *bytes); !written)
        return fail(DocumentError::Write, *path, written.error());
    return os::path_text(*path);
}

} // namespace

SaveResult save_html(shell::Desktop& app, const std::string& html,
                     const std::string& suggested_filename) {
    return save_as(app, {"HTML", {"html"}}, suggested_filename, [&] { return html; });
}

SaveResult save_svg(shell::Desktop& app, const std::string& svg,
                    const std::string& suggested_filename) {
    return save_as(app, {"SVG", {"svg"}}, suggested_filename, [&] { return svg; });
}

SaveResult save_docx(shell::Desktop& app, const docx::Payload& payload) {
    return save_as(app, {"Word Document", {"docx"}}, payload.suggested_name,
                   [&] { return docx::build_docx_package(payload); });
}

} // namespace ondrel
