#include "lib/lane.h"

#include <utility>

namespace ondrel {

void Lane::run(const Spawn& spawn, std::function<void()> work) {
    {
        const std::scoped_lock lock(m_mutex);
        m_waiting.push_back(std::move(work));
        if (std::exchange(m_is_draining, true))
            return;
    }
    try {
        spawn([this] { drain(); });
    } catch (...) {
        const std::scoped_lock lock(m_mutex);
        m_waiting.clear();
        m_is_draining = false;
        throw;
    }
}

void Lane::drain() {
    for (;;) {
        std::function<void()> work;
        {
            const std::scoped_lock lock(m_mutex);
            if (m_waiting.empty()) {
                m_is_draining = false;
                return;
            }
            work = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        work();
    }
}

} // namespace ondrel
