#include "shell/gtk/web_view.h"

#include <algorithm>
#include <array>

#include "shell/assets.h"
#include "shell/gtk/web_context.h"

namespace ondrel::shell::gtk {
namespace {

constexpr auto crash_loop_interval = std::chrono::seconds(30);

constexpr std::array allowed_context_actions{
    WEBKIT_CONTEXT_MENU_ACTION_CUT,
    WEBKIT_CONTEXT_MENU_ACTION_COPY,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE,
    WEBKIT_CONTEXT_MENU_ACTION_DELETE,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
};

gboolean trim_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                           WebKitHitTestResult*) {
    for (guint position = webkit_context_menu_get_n_items(menu); position-- > 0;) {
        WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, position);
        if (std::ranges::count(allowed_context_actions,
                               webkit_context_menu_item_get_stock_action(item)) == 0)
            webkit_context_menu_remove(menu, item);
    }
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(
                                         WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL));
    return FALSE;
}

// WebKit ignores the margins that the page's print styles ask for.
gboolean set_print_margins(WebKitWebView*, WebKitPrintOperation* operation) {
    const Ref<GtkPageSetup> setup(gtk_page_setup_new());
    for (const auto set_margin : {gtk_page_setup_set_top_margin, gtk_page_setup_set_right_margin,
                                  gtk_page_setup_set_bottom_margin, gtk_page_setup_set_left_margin})
        set_margin(setup.get(), 20, GTK_UNIT_MM);
    webkit_print_operation_set_page_setup(operation, setup.get());
    return FALSE;
}

Ref<WebKitWebView> create_view(const Context& context, PageFiller filler) {
    const Ref<WebKitWebContext> web_context = create_web_context(context, std::move(filler));
    const Ref<WebKitSettings> settings(webkit_settings_new());
    // Text needs no GPU, and the window opens about a fifth sooner without one.
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // A menu action is no user gesture to the page, and Copy File Path is one.
    webkit_settings_set_javascript_can_access_clipboard(settings.get(), TRUE);

    Ref<WebKitWebView> view(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(), "settings",
                     settings.get(), "is-controlled-by-automation",
                     webkit_web_context_is_automation_allowed(web_context.get()), nullptr))));
    offer_to_automation(view.get(), context);
    connect(view.get(), "context-menu", &trim_context_menu);
    connect(view.get(), "print", &set_print_margins);
    return view;
}

std::optional<std::string> text_of(JSCValue* value) {
    if (!value || !jsc_value_is_string(value))
        return std::nullopt;
    const Owned<GBytes, g_bytes_unref> bytes(jsc_value_to_string_as_bytes(value));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return std::string(data, data + size);
}

Bridge::Reply reply_through(WebKitScriptMessageReply* reply, JSCContext* script_context) {
    struct Pending {
        Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
        Ref<JSCContext> script_context;
    };
    auto pending = std::make_shared<Pending>();
    pending->reply.reset(webkit_script_message_reply_ref(reply));
    pending->script_context.reset(JSC_CONTEXT(g_object_ref(script_context)));
    return [pending](std::string text) {
        run_on_main_thread([pending, text = std::move(text)] {
            // Emptied here, so that no task thread is ever left to release WebKit's objects.
            const Pending taken = std::move(*pending);
            const Ref<JSCValue> value(
                jsc_value_new_string(taken.script_context.get(), text.c_str()));
            webkit_script_message_reply_return_value(taken.reply.get(), value.get());
        });
    };
}

} // namespace

WebView::WebView(const Context& context, PageFiller filler, MessageHandler on_message)
    : m_page_url(page_url(context.main_window.page)),
      m_view(create_view(context, std::move(filler))),
      m_events(std::bind_front(&WebView::deliver, this)) {
    accept_messages(std::move(on_message));
    stay_on_page();
    connect(m_view.get(), "load-changed", [this](WebKitWebView*, WebKitLoadEvent event) {
        if (event == WEBKIT_LOAD_STARTED)
            m_events.forget_listeners();
    });
    connect(m_view.get(), "web-process-terminated",
            [this](WebKitWebView*, WebKitWebProcessTerminationReason reason) { recover(reason); });
    webkit_web_view_load_uri(m_view.get(), m_page_url.c_str());
}

void WebView::read_local_storage(std::function<void(std::string)> done) {
    evaluate("JSON.stringify(localStorage)",
             [done = std::move(done)](const auto& text) { done(text.value_or("{}")); });
}

void WebView::unload(std::function<void()> done) {
    // WebKit's own way of closing gives the page 50 ms, which a busy page misses.
    evaluate("dispatchEvent(new Event('beforeunload'))",
             [done = std::move(done)](const auto&) { done(); });
}

void WebView::accept_messages(MessageHandler on_message) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(m_view.get());
    connect(manager, "script-message-with-reply-received::ondrel",
            [on_message = std::move(on_message)](WebKitUserContentManager*, JSCValue* message,
                                                 WebKitScriptMessageReply* reply) -> gboolean {
                on_message(text_of(message).value_or(""),
                           reply_through(reply, jsc_value_get_context(message)));
                return TRUE;
            });
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "ondrel",
                                                                           nullptr);
}

void WebView::stay_on_page() {
    connect(
        m_view.get(), "decide-policy",
        [this](WebKitWebView*, WebKitPolicyDecision* decision,
               WebKitPolicyDecisionType type) -> gboolean {
            if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
                return FALSE;
            const char* url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(
                webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision))));
            if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                is_same_page(url, m_page_url))
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            return TRUE;
        },
        // Left undecided, WebKit would let the navigation go ahead.
        [](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        });
}

void WebView::deliver(const std::string& event, const std::string& payload) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "event", "s", event.c_str());
    g_variant_dict_insert(&arguments, "payload", "s", payload.c_str());
    webkit_web_view_call_async_javascript_function(
        m_view.get(), "dispatchEvent(new CustomEvent(event, { detail: JSON.parse(payload) }))", -1,
        g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebView::evaluate(const char* script, std::function<void(std::optional<std::string>)> done) {
    const Completion finished =
        on_completion([done = std::move(done)](GObject* view, GAsyncResult* result) {
            const Ref<JSCValue> value(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
            done(text_of(value.get()));
        });
    webkit_web_view_evaluate_javascript(m_view.get(), script, -1, nullptr, nullptr, nullptr,
                                        finished.callback, finished.data);
}

void WebView::recover(WebKitWebProcessTerminationReason reason) {
    m_events.forget_listeners();
    const auto now = std::chrono::steady_clock::now();
    const bool is_looping = m_last_crash && now - *m_last_crash < crash_loop_interval;
    m_last_crash = now;
    // The page reopens what it showed, unless that seems to be what brings it down, and tells the
    // reader why it was loaded again.
    const char* query = is_looping                                           ? "?empty"
                        : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "?recover=memory"
                                                                             : "?recover";
    webkit_web_view_load_uri(m_view.get(), (m_page_url + query).c_str());
}

} // namespace ondrel::shell::gtk
