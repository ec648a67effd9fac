#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/bridge.h"
#include "shell/context.h"
#include "shell/desktop.h"

namespace ondrel::shell {

/// How the shell reaches the program. All of them run on the main thread.
struct Handlers {
    /// A later start's arguments, program path first, and its working folder.
    std::function<void(std::span<const std::string>, const Path&)> second_instance;
    std::function<void(const std::string& id)> menu_event;
    /// Runs once the main window exists, before its page can call.
    std::function<void()> setup;
    Dispatcher dispatcher;
    /// Called once, on the main thread, when the main page is first served.
    PageFiller fill_main_page;
};

class Application : public Desktop {
public:
    /// Runs until the main window has closed. When another instance is running, hands it
    /// `arguments` instead and returns without having opened a window.
    [[nodiscard]] virtual Result<void> run(std::span<const std::string> arguments,
                                           const Handlers& handlers) = 0;
};

/// Defined by the back end that the program is linked with. The context must outlive the result.
[[nodiscard]] std::unique_ptr<Application> create_application(const Context& context);

/// The names of the font families that the desktop has; none when it can't tell. Defined by the
/// back end, and safe to call on any thread.
[[nodiscard]] std::vector<std::string> installed_font_families();

} // namespace ondrel::shell
