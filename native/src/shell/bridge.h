#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "os/json.h"
#include "os/result.h"
#include "shell/context.h"

namespace ondrel::shell {

using Answer = Result<Json>;

/// A page's call of a named command.
struct Call {
    std::string command;
    InputJson arguments;
    /// Takes exactly one answer, on any thread.
    std::function<void(const Answer&)> respond;
};

/// Takes the call over and returns true, or leaves it alone when it doesn't know the command.
using Dispatcher = std::function<bool(Call&)>;

/// The window that a call came from, as far as the shell's own operations need it.
class PageWindow {
public:
    virtual ~PageWindow() = default;

    [[nodiscard]] virtual std::string_view label() const = 0;
    virtual void listen(const std::string& event) = 0;
    [[nodiscard]] virtual bool is_fullscreen() const = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
};

/// Answers the messages of every window's page; the back ends only carry the text.
///
/// A message is {"command": name, "arguments": {…}}, its reply {"value": …} or {"error": text}.
class Bridge {
public:
    /// Called once, on any thread.
    using Reply = std::function<void(std::string)>;

    Bridge(const Context& context, Dispatcher dispatcher);

    /// Main thread only.
    void answer(PageWindow& window, std::string_view message, Reply reply) const;

private:
    bool run_operation(PageWindow& window, const Call& call) const;

    const Context& m_context;
    Dispatcher m_dispatcher;
};

} // namespace ondrel::shell
