#include "commands/pdf_export/print_job.h"

namespace ondrel {

Result<std::string> take_print_job(const PrintJob& state) {
    if (const auto source_path = state.copy().source_path)
        return *source_path;
    return fail("no print job pending");
}

Result<void> print_ready(PrintJob& state, const std::optional<std::string>& error) {
    const auto ready_tx =
        state.with([](PendingPrint& job) { return std::exchange(job.ready_tx, std::nullopt); });
    if (!ready_tx)
        return fail("no pending print_ready sender");
    ready_tx->send({.failure = error});
    return {};
}

} // namespace ondrel
