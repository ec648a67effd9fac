#include "lib/lane.h"

#include <utility>

namespace ondrel {

void Lane::run(const Spawn& spawn, std::function<void()> work) {
    {
        const std::scoped_lock lock(m_mutex);
        m_waiting.push_back(std::move(work));
        if (m_draining == m_width)
            return;
        ++m_draining;
    }
    try {
        spawn([this] { drain(); });
    } catch (...) {
        const std::scoped_lock lock(m_mutex);
        if (--m_draining == 0)
            m_waiting.clear();
        throw;
    }
}

void Lane::drain() {
    for (;;) {
        std::function<void()> work;
        {
            const std::scoped_lock lock(m_mutex);
            if (m_waiting.empty()) {
                --m_draining;
                return;
            }
            work = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        work();
    }
}

} // namespace ondrel
