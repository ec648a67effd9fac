#pragma once

#include "shell/desktop.h"

namespace ondrel::shell::gtk {

struct WebRequest {
    std::string url;
    std::chrono::steady_clock::time_point deadline;
    std::size_t largest_body;
    std::string user_agent;
};

/// Blocks the calling thread, which may be any, until the answer is in or the deadline passed.
[[nodiscard]] Result<WebResponse> fetch_web(const WebRequest& request);

} // namespace ondrel::shell::gtk
