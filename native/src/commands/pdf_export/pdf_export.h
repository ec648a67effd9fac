#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/pdf_export/print_job.h"
#include "shell/desktop.h"

namespace ondrel {

inline constexpr std::string_view export_window_label = "ondrel-pdf-export";

struct PdfExportResult {
    /// The print page never reported ready, so the PDF shows what it had by then.
    bool partial;
    std::uint64_t bytes;
};

void to_json(Json& json, const PdfExportResult& result);

/// Asks where to export, and holds the answer for the export that follows.
[[nodiscard]] std::optional<std::string> pick_pdf_path(shell::Desktop& app,
                                                       PdfDestination& destination,
                                                       const std::string& suggested_filename);

/// Shows the source in a hidden window and prints that to `dst_path`, which must be the path
/// chosen last. One export runs at a time.
[[nodiscard]] Result<PdfExportResult> export_pdf(shell::Desktop& app, PrintJob& state,
                                                 PdfDestination& destination,
                                                 const std::string& src_path,
                                                 const std::string& dst_path);

} // namespace ondrel
