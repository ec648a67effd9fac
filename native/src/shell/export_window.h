#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "os/json.h"
#include "os/result.h"

namespace ondrel::shell {

struct ExportWindowDefinition {
    std::string_view label;
    std::string_view page;
    int width;
    int height;
    /// Called, on any thread, when the window is gone, whether it was closed or died.
    std::function<void()> on_lost;
};

/// A window that the user never sees, showing one of the application's pages with the main
/// window's settings. Destroying the object closes it.
class ExportWindow {
public:
    virtual ~ExportWindow() = default;

    /// Calls a method of the DevTools protocol on the page and waits for its result.
    [[nodiscard]] virtual Result<InputJson> call_devtools_method(std::string_view method,
                                                                 const Json& parameters) = 0;
};

} // namespace ondrel::shell
