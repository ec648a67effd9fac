#include "shell/gtk/web_context.h"

#include <gio/gunixinputstream.h>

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

void finish(WebKitURISchemeRequest* request, GInputStream* stream, std::uint64_t size, int status,
            std::string_view type) {
    const Ref<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    const std::string content_type(type);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] :
         answer_headers(webkit_uri_scheme_request_get_path(request), type))
        soup_message_headers_replace(headers, std::string(name).c_str(),
                                     std::string(value).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish(WebKitURISchemeRequest* request, const AssetResponse& asset) {
    finish(request, stream_of(asset).get(), asset.bytes().size(), asset.status, asset.content_type);
}

void fail_request(WebKitURISchemeRequest* request) {
    const Owned<GError, g_error_free> error(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the request failed"));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

/// A local file in the making: opened on a worker thread, answered on the main thread.
struct FileRequest {
    Ref<WebKitURISchemeRequest> request;
    Path path;
    std::variant<LocalFile, AssetResponse> opened = AssetResponse{};
    bool failed = false;
};

void answer_opened(WebKitURISchemeRequest* request,
                   std::variant<LocalFile, AssetResponse>& opened) {
    if (auto* refusal = std::get_if<AssetResponse>(&opened))
        return finish(request, *refusal);
    auto& file = std::get<LocalFile>(opened);
    // A stream on a regular file reads on GIO's worker threads, a piece at a time.
    const Ref<GInputStream> stream(g_unix_input_stream_new(file.file.release(), TRUE));
    finish(request, stream.get(), file.size, 200, file.content_type);
}

/// The disk may be slow and the file large, so neither holds up the window.
void serve_local_file(WebKitURISchemeRequest* request, Path path) {
    const auto answer = [](GObject*, GAsyncResult* result, gpointer) {
        auto& pending = *static_cast<FileRequest*>(g_task_get_task_data(G_TASK(result)));
        // The worker thread may hold the task last, and WebKit's objects are let go of here.
        const Ref<WebKitURISchemeRequest> taken = std::move(pending.request);
        if (pending.failed)
            return fail_request(taken.get());
        shielded(
            "page request", [&] { answer_opened(taken.get(), pending.opened); },
            [&] { fail_request(taken.get()); });
    };
    const Ref<GTask> task(g_task_new(nullptr, nullptr, answer, nullptr));
    g_task_set_task_data(task.get(),
                         new FileRequest{Ref<WebKitURISchemeRequest>(
                                             WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))),
                                         std::move(path)},
                         [](gpointer pending) { delete static_cast<FileRequest*>(pending); });
    g_task_run_in_thread(task.get(), [](GTask* done, gpointer, gpointer data, GCancellable*) {
        auto& pending = *static_cast<FileRequest*>(data);
        shielded(
            "page request", [&] { pending.opened = open_local_file(pending.path); },
            [&] { pending.failed = true; });
        g_task_return_boolean(done, TRUE);
    });
}

void answer_request(WebKitURISchemeRequest* request, gpointer server) {
    shielded(
        "page request",
        [&] {
            const char* url_path = webkit_uri_scheme_request_get_path(request);
            if (auto file = requested_file(url_path))
                return serve_local_file(request, std::move(*file));
            finish(request, static_cast<PageServer*>(server)->serve(url_path));
        },
        [&] { fail_request(request); });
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
