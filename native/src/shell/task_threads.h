#pragma once

#include <functional>
#include <future>
#include <stop_token>
#include <vector>

namespace ondrel::shell {

/// Gives each task a thread of its own: tasks are few, and spend their time waiting for the user.
/// To be used from one thread.
class TaskThreads {
public:
    ~TaskThreads() { stop(); }

    void spawn(std::function<void()> task);

    /// Whatever a task waits for must give way when this asks for a stop.
    [[nodiscard]] std::stop_token stop_token() const { return m_stop.get_token(); }

    /// Interrupts the waits of all tasks and returns when they have ended.
    void stop();

private:
    std::stop_source m_stop;
    std::vector<std::future<void>> m_tasks;
};

} // namespace ondrel::shell
