#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "shell/assets.h"
#include "shell/bridge.h"
#include "shell/context.h"
#include "shell/event_queue.h"
#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {

/// The main window's page: keeps it on screen, and carries its calls and events.
class WebView {
public:
    using MessageHandler = std::function<void(std::string_view message, Bridge::Reply)>;

    WebView(const Context& context, PageFiller filler, MessageHandler on_message);

    [[nodiscard]] GtkWidget* widget() const { return GTK_WIDGET(m_view.get()); }
    [[nodiscard]] EventQueue& events() { return m_events; }

    /// The page's local storage as the text of a JSON object.
    void read_local_storage(std::function<void(std::string)> done);

    /// Tells the page that it is about to go. `done` runs after the calls that it makes in return.
    void unload(std::function<void()> done);

private:
    void accept_messages(MessageHandler on_message);
    void stay_on_page();
    void deliver(const std::string& event, const std::string& payload);
    void evaluate(const char* script, std::function<void(std::optional<std::string>)> done);
    void recover(WebKitWebProcessTerminationReason reason);

    std::string m_page_url;
    Ref<WebKitWebView> m_view;
    EventQueue m_events;
    std::optional<std::chrono::steady_clock::time_point> m_last_crash;
};

} // namespace ondrel::shell::gtk
