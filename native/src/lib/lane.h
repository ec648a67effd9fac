#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace ondrel {

/// Runs work off the calling thread, started in the order given, on at most `width` threads. With
/// the width of one, each piece waits for the one before, so that the answers of one command keep
/// the order of its calls.
class Lane {
public:
    using Spawn = std::function<void(std::function<void()>)>;

    explicit Lane(std::size_t width = 1) : m_width(width) {}

    /// Called from one thread. While fewer than `width` threads drain the lane, it asks `spawn`
    /// for one more.
    void run(const Spawn& spawn, std::function<void()> work);

private:
    void drain();

    const std::size_t m_width;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_waiting;
    std::size_t m_draining = 0;
};

} // namespace ondrel
