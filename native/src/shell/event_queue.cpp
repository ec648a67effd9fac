#include "shell/event_queue.h"

#include <utility>

namespace ondrel::shell {

void EventQueue::emit(const std::string& event, std::string payload) {
    if (m_listened.contains(event))
        m_deliver(event, payload);
    else
        m_held[event].push_back(std::move(payload));
}

void EventQueue::listen(const std::string& event) {
    m_listened.insert(event);
    for (const std::string& payload : std::exchange(m_held[event], {}))
        m_deliver(event, payload);
}

} // namespace ondrel::shell
