#include "shell/gtk/web_fetch.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <libsoup/soup.h>

#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {
namespace {

constexpr std::size_t mebibyte = 1'048'576;

/// Cancels once the deadline has passed, unless it is destroyed first.
class Watchdog {
public:
    Watchdog(GCancellable* cancellable, std::chrono::steady_clock::time_point deadline)
        : m_thread([cancellable, deadline](const std::stop_token& stop) {
              std::mutex mutex;
              std::condition_variable_any wake;
              std::unique_lock lock(mutex);
              wake.wait_until(lock, stop, deadline, [] { return false; });
              if (!stop.stop_requested())
                  g_cancellable_cancel(cancellable);
          }) {}

private:
    std::jthread m_thread;
};

bool is_web_address(const std::string& url) {
    const OwnedText scheme(g_uri_parse_scheme(url.c_str()));
    return scheme && (g_ascii_strcasecmp(scheme.get(), "http") == 0 ||
                      g_ascii_strcasecmp(scheme.get(), "https") == 0);
}

bool is_redirect(unsigned status) {
    return SOUP_STATUS_IS_REDIRECTION(status) && status != SOUP_STATUS_NOT_MODIFIED;
}

/// The redirect's target made absolute; empty when there is none that can be read.
std::string location_of(SoupMessage* message) {
    const char* location =
        soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
    if (!location)
        return "";
    const OwnedText base(g_uri_to_string(soup_message_get_uri(message)));
    const OwnedText absolute(
        g_uri_resolve_relative(base.get(), location, G_URI_FLAGS_NONE, nullptr));
    return absolute ? absolute.get() : "";
}

Result<std::string> read_body(GInputStream* body, SoupMessage* message, GCancellable* cancellable,
                              std::size_t largest_body) {
    const auto too_large = [&] {
        return fail(fmt::format("larger than {} MB", largest_body / mebibyte));
    };
    const goffset announced =
        soup_message_headers_get_content_length(soup_message_get_response_headers(message));
    if (announced > 0 && static_cast<std::size_t>(announced) > largest_body)
        return too_large();
    std::string bytes;
    std::vector<char> buffer(65'536);
    for (;;) {
        ErrorSlot error;
        const gssize count =
            g_input_stream_read(body, buffer.data(), buffer.size(), cancellable, error.out());
        if (count < 0)
            return fail(error.text());
        if (count == 0)
            return bytes;
        if (bytes.size() + static_cast<std::size_t>(count) > largest_body)
            return too_large();
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

} // namespace

Result<WebResponse> fetch_web(const WebRequest& request) {
    const Ref<SoupMessage> message(
        is_web_address(request.url) ? soup_message_new("GET", request.url.c_str()) : nullptr);
    if (!message)
        return fail("not a web address that can be read");
    soup_message_set_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    // A document's pictures go into other documents, so the kinds that those take come first.
    soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Accept",
                                 "image/png,image/jpeg,image/gif,image/svg+xml,image/*;q=0.8");
    const Ref<SoupSession> session(
        soup_session_new_with_options("user-agent", request.user_agent.c_str(), nullptr));
    const Ref<GCancellable> cancellable(g_cancellable_new());
    const Watchdog watchdog(cancellable.get(), request.deadline);

    ErrorSlot error;
    const Ref<GInputStream> body(
        soup_session_send(session.get(), message.get(), cancellable.get(), error.out()));
    if (!body)
        return fail(error.text());
    WebResponse response{.status = soup_message_get_status(message.get())};
    if (const char* reason = soup_message_get_reason_phrase(message.get()))
        response.reason = reason;
    if (const char* type = soup_message_headers_get_content_type(
            soup_message_get_response_headers(message.get()), nullptr))
        response.content_type = type;
    if (is_redirect(response.status)) {
        response.location = location_of(message.get());
        return response;
    }
    auto bytes = read_body(body.get(), message.get(), cancellable.get(), request.largest_body);
    if (!bytes)
        return fail(bytes.error());
    response.body = std::move(*bytes);
    return response;
}

} // namespace ondrel::shell::gtk
