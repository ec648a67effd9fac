#include "commands/external/external.h"

#include "os/text.h"

namespace ondrel {

Result<void> open_external(shell::Desktop& app, const std::string& url) {
    const std::string lower = os::ascii_lower(url);
    if (!lower.starts_with("http://") && !lower.starts_with("https://") &&
        !lower.starts_with("mailto:"))
        return fail("Blocked unsupported URL scheme: " + url);
    return app.open_url(url);
}

Result<void> open_containing_folder(shell::Desktop& app, const std::string& path) {
    const auto canonical = os::canonicalize_path(os::text_path(path));
    if (!canonical)
        return fail(canonical.error());
    return app.reveal(*canonical);
}

} // namespace ondrel
