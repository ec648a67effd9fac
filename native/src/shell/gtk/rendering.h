#pragma once

#include <gio/gio.h>

namespace ondrel::shell::gtk {

/// Keeps WebKit from loading GPU drivers that it won't use, which takes a tenth of the start-up.
/// It changes the environment, so it must be called before other threads run.
void prefer_software_rendering();

/// Keeps that change from a program that we start for the user.
void withhold_rendering_preference(GAppLaunchContext* launch);

} // namespace ondrel::shell::gtk
