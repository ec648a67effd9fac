#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "shell/bridge.h"
#include "shell/context.h"
#include "shell/export_window.h"

namespace ondrel::shell::chromium {

/// What the window borrows from the application that opens it.
struct Host {
    AssetTable assets;
    const Bridge& bridge;
    /// What the page finds in its local storage, as the text of a JSON object.
    std::string local_storage;
    std::function<void(std::function<void()>)> run_on_main_thread;
    /// Closes the window when the application ends.
    std::stop_token stop;
};

/// An export window in a headless Chromium-family browser, which prints far better than WebKit.
[[nodiscard]] Result<std::unique_ptr<ExportWindow>>
open_headless_window(const ExportWindowDefinition& definition, const Host& host);

} // namespace ondrel::shell::chromium
