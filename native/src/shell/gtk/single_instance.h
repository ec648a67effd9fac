#pragma once

#include <span>
#include <string>

#include "os/path.h"
#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {

/// Keeps the application to one process for each session bus.
class SingleInstance {
public:
    /// Gets a later start's arguments and working folder; returns whether it took care of them.
    using Handler = std::function<bool(std::span<const std::string>, const Path&)>;

    SingleInstance(const std::string& identifier, Handler handler);

    /// True when a running instance has taken the arguments, so this one has nothing left to do.
    [[nodiscard]] bool hand_off(std::span<const std::string> arguments);

private:
    Ref<GApplication> m_application;
};

} // namespace ondrel::shell::gtk
