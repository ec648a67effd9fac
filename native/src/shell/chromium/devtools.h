#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "os/descriptor.h"
#include "os/json.h"
#include "shell/one_shot.h"

namespace ondrel::shell::chromium {

/// A DevTools protocol connection: JSON messages, each ended by a NUL. Safe to use from any thread.
class DevTools {
public:
    /// Both run on the connection's own thread, so they may `send` but not `call`.
    struct Listener {
        std::function<void(const std::string& method, const InputJson& parameters)> on_event;
        std::function<void()> on_closed;
    };

    DevTools(os::Descriptor socket, Listener listener,
             std::chrono::milliseconds patience = std::chrono::seconds(120));
    ~DevTools() { close(); }

    /// Addresses all later messages to that target's session.
    void enter_session(std::string session);

    /// Waits for the result. Fails when the browser refuses, ends, or tries our patience.
    [[nodiscard]] Result<InputJson> call(std::string_view method, const Json& parameters);

    /// Never blocks, however stuck the browser is.
    void send(std::string_view method, const Json& parameters);

    /// Fails every call, present and future.
    void close();

private:
    using PendingCall = OneShot<Result<InputJson>>;

    void enqueue(std::string_view method, const Json& parameters, const PendingCall& pending);
    void write_messages(const std::stop_token& stop);
    void read_messages();
    void receive(std::string_view text);

    os::Descriptor m_socket;
    Listener m_listener;
    std::chrono::milliseconds m_patience;

    std::mutex m_mutex;
    std::condition_variable_any m_outbox_filled;
    std::deque<std::string> m_outbox;
    std::map<std::uint64_t, PendingCall> m_pending;
    std::uint64_t m_last_id = 0;
    std::string m_session;
    bool m_closed = false;

    std::jthread m_writer;
    std::jthread m_reader;
};

} // namespace ondrel::shell::chromium
