#include "shell/chromium/devtools.h"

#include <vector>

#include <fmt/chrono.h>
#include <sys/socket.h>

namespace ondrel::shell::chromium {
namespace {

constexpr const char* browser_ended = "the browser ended unexpectedly";

} // namespace

DevTools::DevTools(os::Descriptor socket, Listener listener, std::chrono::milliseconds patience)
    : m_socket(std::move(socket)), m_listener(std::move(listener)), m_patience(patience),
      m_writer([this](const std::stop_token& stop) { write_messages(stop); }),
      m_reader([this] { read_messages(); }) {}

void DevTools::enter_session(std::string session) {
    const std::scoped_lock lock(m_mutex);
    m_session = std::move(session);
}

Result<InputJson> DevTools::call(std::string_view method, const Json& parameters) {
    const PendingCall pending;
    enqueue(method, parameters, pending);
    if (auto result = pending.wait_for(m_patience))
        return std::move(*result);
    return fail(fmt::format("the browser did not answer within {}",
                            std::chrono::duration_cast<std::chrono::seconds>(m_patience)));
}

void DevTools::send(std::string_view method, const Json& parameters) {
    enqueue(method, parameters, {});
}

void DevTools::close() {
    ::shutdown(m_socket.number(), SHUT_RDWR);
}

void DevTools::enqueue(std::string_view method, const Json& parameters,
                       const PendingCall& pending) {
    const std::scoped_lock lock(m_mutex);
    if (m_closed)
        return pending.send(fail(browser_ended));
    Json message{{"id", ++m_last_id}, {"method", method}, {"params", parameters}};
    if (!m_session.empty())
        message["sessionId"] = m_session;
    m_pending.emplace(m_last_id, pending);
    m_outbox.push_back(json_text(message) + '\0');
    m_outbox_filled.notify_one();
}

void DevTools::write_messages(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (m_outbox_filled.wait(lock, stop, [this] { return !m_outbox.empty(); })) {
        const std::string message = std::move(m_outbox.front());
        m_outbox.pop_front();
        lock.unlock();
        if (!m_socket.send(message))
            return close();
        lock.lock();
    }
}

void DevTools::read_messages() {
    std::vector<char> buffer(65'536);
    std::string message;
    while (const std::size_t count = m_socket.read(buffer).value_or(0)) {
        std::string_view received(buffer.data(), count);
        for (auto end = received.find('\0'); end != std::string::npos; end = received.find('\0')) {
            receive(std::exchange(message, {}).append(received.substr(0, end)));
            received.remove_prefix(end + 1);
        }
        message += received;
    }
    {
        const std::scoped_lock lock(m_mutex);
        m_closed = true;
        for (const auto& [id, pending] : m_pending)
            pending.send(fail(browser_ended));
    }
    m_listener.on_closed();
}

void DevTools::receive(std::string_view text) {
    auto parsed = parse_json(text);
    if (!parsed)
        return;
    InputJson& message = *parsed;
    try {
        if (message.contains("method"))
            return m_listener.on_event(message["method"], message["params"]);
        const std::scoped_lock lock(m_mutex);
        const auto call = m_pending.extract(message.at("id").get<std::uint64_t>());
        if (call && message.contains("error"))
            call.mapped().send(fail(message["error"].value("message", "unknown error")));
        else if (call)
            call.mapped().send(Result<InputJson>(tl::in_place, std::move(message["result"])));
    } catch (const InputJson::exception&) {
        // Whatever speaks like this is not a browser that we can work with.
        close();
    }
}

} // namespace ondrel::shell::chromium
