#pragma once

#include "os/descriptor.h"
#include "os/folder.h"
#include "os/process.h"
#include "os/result.h"

namespace ondrel::shell::chromium {

/// A headless browser with a throw-away profile. Neither outlives this object.
struct Browser {
    os::TemporaryFolder profile;
    os::ProcessGroup processes;
    /// A socket that speaks the DevTools protocol.
    os::Descriptor devtools;
};

[[nodiscard]] Result<Browser> start_browser();

} // namespace ondrel::shell::chromium
