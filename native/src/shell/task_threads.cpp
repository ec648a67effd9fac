#include "shell/task_threads.h"

namespace ondrel::shell {

void TaskThreads::spawn(std::function<void()> task) {
    std::erase_if(m_tasks, [](const std::future<void>& other) {
        return other.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    m_tasks.push_back(std::async(std::launch::async, std::move(task)));
}

void TaskThreads::stop() {
    m_stop.request_stop();
    m_tasks.clear();
}

} // namespace ondrel::shell
