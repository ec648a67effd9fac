#pragma once

#include <mutex>
#include <utility>

namespace ondrel {

/// A value that can only be reached while its mutex is held.
template <class Value> class Guarded {
public:
    Guarded() = default;
    explicit Guarded(Value value) : m_value(std::move(value)) {}

    template <class Function> auto with(Function&& function) {
        const std::scoped_lock lock(m_mutex);
        return std::forward<Function>(function)(m_value);
    }

    [[nodiscard]] Value copy() const {
        const std::scoped_lock lock(m_mutex);
        return m_value;
    }

    Value exchange(Value replacement) {
        const std::scoped_lock lock(m_mutex);
        return std::exchange(m_value, std::move(replacement));
    }

private:
    mutable std::mutex m_mutex;
    Value m_value{};
};

} // namespace ondrel
