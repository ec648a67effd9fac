#include "shell/gtk/web_context.h"

#include "os/environment.h"
#include "shell/assets.h"

namespace ondrel::shell::gtk {
namespace {

constexpr const char* scheme = "ondrel";
constexpr std::string_view origin = "ondrel://app";

Ref<GInputStream> stream_of(const AssetResponse& response) {
    const std::string_view bytes = response.bytes();
    const Owned<GBytes, g_bytes_unref> held(std::holds_alternative<std::string_view>(response.body)
                                                ? g_bytes_new_static(bytes.data(), bytes.size())
                                                : g_bytes_new(bytes.data(), bytes.size()));
    return Ref<GInputStream>(g_memory_input_stream_new_from_bytes(held.get()));
}

void serve_request(WebKitURISchemeRequest* request, PageServer& server) {
    const AssetResponse asset = server.serve(webkit_uri_scheme_request_get_path(request));
    const Ref<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(
        stream_of(asset).get(), static_cast<gint64>(asset.bytes().size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(asset.status),
                                          nullptr);
    const std::string content_type(asset.content_type);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    // Without the header too, `fetch` sees no type, and a saved page would embed images untyped.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer_request(WebKitURISchemeRequest* request, gpointer server) {
    shielded(
        "page request", [&] { serve_request(request, *static_cast<PageServer*>(server)); },
        [&] {
            const Owned<GError, g_error_free> error(
                g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the request failed"));
            webkit_uri_scheme_request_finish_error(request, error.get());
        });
}

Ref<WebKitWebsiteDataManager> create_storage(std::string_view identifier) {
    const auto data_folder = os::local_data_folder();
    if (!data_folder)
        return Ref<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
    const Path folder = *data_folder / identifier;
    return Ref<WebKitWebsiteDataManager>(webkit_website_data_manager_new(
        "base-data-directory", folder.c_str(), "base-cache-directory", (folder / "cache").c_str(),
        nullptr));
}

} // namespace

std::string page_url(std::string_view page) {
    return std::string(origin) + '/' + std::string(page);
}

Ref<WebKitWebContext> create_web_context(const Context& context, PageFiller filler) {
    Ref<WebKitWebContext> web_context(
        webkit_web_context_new_with_website_data_manager(create_storage(context.identifier).get()));
    webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(
        web_context.get(), scheme, answer_request,
        new PageServer(context.assets, context.main_window.page, std::move(filler)),
        [](gpointer server) { delete static_cast<PageServer*>(server); });
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(web_context.get()), scheme);
    if (os::environment_variable("WEBKIT_INSPECTOR_SERVER"))
        webkit_web_context_set_automation_allowed(web_context.get(), TRUE);
    return web_context;
}

void offer_to_automation(WebKitWebView* view, const Context& context) {
    connect(webkit_web_view_get_context(view), "automation-started",
            [view, name = std::string(context.product_name)](WebKitWebContext*,
                                                             WebKitAutomationSession* session) {
                const Owned<WebKitApplicationInfo, webkit_application_info_unref> info(
                    webkit_application_info_new());
                webkit_application_info_set_name(info.get(), name.c_str());
                webkit_automation_session_set_application_info(session, info.get());
                connect(session, "create-web-view",
                        [view](WebKitAutomationSession*) { return view; });
            });
}

} // namespace ondrel::shell::gtk
