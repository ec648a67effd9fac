#include "shell/gtk/rendering.h"

#include "os/environment.h"

namespace ondrel::shell::gtk {
namespace {

constexpr const char* variable = "WEBKIT_DISABLE_DMABUF_RENDERER";

// Any value but "0" turns it on, and this one tells our setting from the user's own.
constexpr const char* our_value = "ondrel";

} // namespace

void prefer_software_rendering() {
    g_setenv(variable, our_value, FALSE);
}

void withhold_rendering_preference(GAppLaunchContext* launch) {
    if (os::environment_variable(variable) == our_value)
        g_app_launch_context_unsetenv(launch, variable);
}

} // namespace ondrel::shell::gtk
