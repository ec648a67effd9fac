#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ondrel::shell {

/// Sends events to a page, and holds each kind back, in order, until the page listens for it.
class EventQueue {
public:
    using Deliver = std::function<void(const std::string& event, const std::string& payload)>;

    explicit EventQueue(Deliver deliver) : m_deliver(std::move(deliver)) {}

    void emit(const std::string& event, std::string payload);
    void listen(const std::string& event);

    /// The page is gone; the next one will say again what it listens for.
    void forget_listeners() { m_listened.clear(); }

private:
    Deliver m_deliver;
    std::set<std::string> m_listened;
    std::map<std::string, std::vector<std::string>> m_held;
};

} // namespace ondrel::shell
