#pragma once

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "shell/assets.h"
#include "shell/context.h"
#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {

[[nodiscard]] std::string page_url(std::string_view page);

/// Serves the application's pages and keeps their local storage between runs.
[[nodiscard]] Ref<WebKitWebContext> create_web_context(const Context& context, PageFiller filler);

/// Hands the view to a WebDriver server, if the program was started for one.
void offer_to_automation(WebKitWebView* view, const Context& context);

} // namespace ondrel::shell::gtk
