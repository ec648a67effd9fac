#pragma once

#include <optional>
#include <string>

#include "os/guarded.h"
#include "os/path.h"
#include "os/result.h"
#include "shell/one_shot.h"

namespace ondrel {

/// How the wait for the print page ended.
struct ReadyReport {
    bool window_lost = false;
    /// Why the page couldn't show the document.
    std::optional<std::string> failure{};
};

/// The one PDF export in progress, if any.
struct PendingPrint {
    std::optional<std::string> source_path;
    std::optional<shell::OneShot<ReadyReport>> ready_tx;
};

using PrintJob = Guarded<PendingPrint>;

/// The destination that the user has just chosen in the save dialog. A page names the file to
/// write, so without this any script in it could overwrite any file; one choice serves one export.
using PdfDestination = Guarded<std::optional<Path>>;

/// Tells the print page which file to show. It may ask again.
[[nodiscard]] Result<std::string> take_print_job(const PrintJob& state);

/// The print page's one report: the document is shown, or `error` says why not.
[[nodiscard]] Result<void> print_ready(PrintJob& state, const std::optional<std::string>& error);

} // namespace ondrel
