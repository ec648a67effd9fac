#pragma once

#include <string>

#include "commands/document/open_request.h"
#include "commands/document/watcher.h"
#include "commands/pdf_export/print_job.h"
#include "commands/recent/recent.h"

namespace ondrel {

/// All that the commands share. It lives for the whole run, and each member has its own lock.
struct ManagedState {
    DocumentWatchers watchers{};
    InitialDocumentPath initial;
    PrintJob print_job{};
    PdfDestination pdf_destination{};
    Recents recents;
    /// Names this build in the renderings that it stores.
    std::string build{};
};

} // namespace ondrel
