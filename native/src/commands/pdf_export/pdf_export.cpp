#include "commands/pdf_export/pdf_export.h"

#include <fmt/chrono.h>

#include "os/encoding.h"
#include "os/file.h"

namespace ondrel {
namespace {

using ReadySignal = shell::OneShot<ReadyReport>;

constexpr auto longest_wait_for_page = std::chrono::seconds(30);

// Sizes are in inches; the print page's own A4 rule takes precedence over them.
Json print_parameters() {
    return {
        {"displayHeaderFooter", false},
        {"generateDocumentOutline", true},
        {"generateTaggedPDF", true},
        {"landscape", false},
        {"marginBottom", 0.5},
        {"marginLeft", 0.6},
        {"marginRight", 0.6},
        {"marginTop", 0.5},
        {"paperHeight", 11.69},
        {"paperWidth", 8.27},
        {"preferCSSPageSize", true},
        {"printBackground", true},
        {"scale", 1.0},
        {"transferMode", "ReturnAsBase64"},
    };
}

/// The path that the user chose for this export, once.
Result<Path> take_destination(PdfDestination& destination, const std::string& dst_path) {
    const auto chosen = destination.exchange(std::nullopt);
    if (!chosen || os::path_text(*chosen) != dst_path)
        return fail("Destination was not chosen in the save dialog: " + dst_path);
    return *chosen;
}

Result<void> check_paths(const std::string& src_path, const Path& destination) {
    if (!os::has_kind(os::text_path(src_path), os::FileKind::Regular))
        return fail("Source file not found: " + src_path);
    if (!destination.has_relative_path())
        return fail("Destination has no parent directory: " + os::path_text(destination));
    const Path parent = destination.parent_path();
    if (!parent.empty() && !os::has_kind(parent, os::FileKind::Folder))
        return fail("Destination directory does not exist: " + os::path_text(parent));
    return {};
}

/// True when the page reported ready, false when the export goes on without that.
Result<bool> await_page(const ReadySignal& ready) {
    const auto report = ready.wait_for(longest_wait_for_page);
    if (!report) {
        fmt::print(stderr, "[pdf-export] print_ready timed out after {}; continuing with CDP\n",
                   longest_wait_for_page);
        return false;
    }
    if (report->failure)
        return fail(*report->failure);
    if (report->window_lost)
        fmt::print(stderr, "[pdf-export] ready_rx dropped; continuing\n");
    return !report->window_lost;
}

Result<std::string> print_to_pdf(shell::ExportWindow& window) {
    const auto result = window.call_devtools_method("Page.printToPDF", print_parameters());
    if (!result)
        return fail("CDP error: " + result.error());
    const auto data = result->find("data");
    if (data == result->end() || !data->is_string())
        return fail("cdp result missing 'data': " + result->dump());
    auto pdf = os::base64_decode(data->get_ref<const std::string&>());
    if (!pdf)
        return fail("base64: " + pdf.error());
    return pdf;
}

Result<PdfExportResult> run_export(shell::Desktop& app, const ReadySignal& ready,
                                   const Path& destination) {
    auto window = app.open_export_window({
        .label = export_window_label,
        .page = "print.html",
        .width = 816,
        .height = 1056,
        .on_lost = [ready] { ready.send({.window_lost = true}); },
    });
    if (!window)
        return fail("Could not start export window: " + window.error());
    const auto is_ready = await_page(ready);
    if (!is_ready)
        return fail(is_ready.error());
    const auto pdf = print_to_pdf(**window);
    window->reset();
    if (!pdf)
        return fail(pdf.error());
    if (const auto written = os::write_file(destination, *pdf); !written)
        return fail(
            fmt::format("Could not write {}: {}", os::path_text(destination), written.error()));
    return PdfExportResult{!*is_ready, pdf->size()};
}

/// Holds the job for one export and frees it however that ends.
class JobClaim {
public:
    JobClaim(PrintJob& state, const PendingPrint& job) : m_state(state) {
        state.with([&](PendingPrint& current) {
            m_is_held = !current.source_path;
            if (m_is_held)
                current = job;
        });
    }
    JobClaim(const JobClaim&) = delete;
    JobClaim& operator=(const JobClaim&) = delete;
    ~JobClaim() {
        if (m_is_held)
            m_state.exchange({});
    }

    [[nodiscard]] bool is_held() const { return m_is_held; }

private:
    PrintJob& m_state;
    bool m_is_held = false;
};

} // namespace

void to_json(Json& json, const PdfExportResult& result) {
    json = {{"partial", result.partial}, {"bytes", result.bytes}};
}

std::optional<std::string> pick_pdf_path(shell::Desktop& app, PdfDestination& destination,
                                         const std::string& suggested_filename) {
    const auto chosen = app.ask_save_path({"PDF", {"pdf"}}, suggested_filename);
    destination.exchange(chosen);
    return os::optional_path_text(chosen);
}

Result<PdfExportResult> export_pdf(shell::Desktop& app, PrintJob& state,
                                   PdfDestination& destination, const std::string& src_path,
                                   const std::string& dst_path) {
    const auto chosen = take_destination(destination, dst_path);
    if (!chosen)
        return fail(chosen.error());
    if (const auto checked = check_paths(src_path, *chosen); !checked)
        return fail(checked.error());
    const ReadySignal ready;
    const JobClaim claim(state, {src_path, ready});
    if (!claim.is_held())
        return fail("Another export is already in progress.");
    return run_export(app, ready, *chosen);
}

} // namespace ondrel
