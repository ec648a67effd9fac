#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace ondrel {

/// Runs work off the calling thread, one piece after the other in the order given, so that the
/// answers of one command keep the order of its calls.
class Lane {
public:
    using Spawn = std::function<void(std::function<void()>)>;

    /// Called from one thread. A lane that is idle asks `spawn` for a thread to drain it on.
    void run(const Spawn& spawn, std::function<void()> work);

private:
    void drain();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_waiting;
    bool m_is_draining = false;
};

} // namespace ondrel
