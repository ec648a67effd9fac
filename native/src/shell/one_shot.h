#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace ondrel::shell {

/// Carries one value from one thread to another. Copies share the value; the first to be sent wins.
template <class Value> class OneShot {
public:
    void send(Value value) const {
        const std::scoped_lock lock(m_state->mutex);
        if (!m_state->value)
            m_state->value.emplace(std::move(value));
        m_state->arrived.notify_all();
    }

    /// None when a stop is requested first.
    [[nodiscard]] std::optional<Value> wait(const std::stop_token& stop) const {
        std::unique_lock lock(m_state->mutex);
        m_state->arrived.wait(lock, stop, [this] { return m_state->value.has_value(); });
        return std::move(m_state->value);
    }

    /// None when the time passes first.
    [[nodiscard]] std::optional<Value> wait_for(std::chrono::milliseconds limit) const {
        std::unique_lock lock(m_state->mutex);
        m_state->arrived.wait_for(lock, limit, [this] { return m_state->value.has_value(); });
        return std::move(m_state->value);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable_any arrived;
        std::optional<Value> value;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace ondrel::shell
