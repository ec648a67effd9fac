#include "shell/gtk/single_instance.h"

#include <algorithm>
#include <vector>

namespace ondrel::shell::gtk {
namespace {

// GApplication would act on an option of its own, such as --help. Each argument travels behind
// this mark, which makes it a plain word.
constexpr char argument_mark = ':';

std::vector<std::string> received_arguments(GApplicationCommandLine* command_line) {
    int count = 0;
    const Owned<char*, g_strfreev> marked(
        g_application_command_line_get_arguments(command_line, &count));
    std::vector<std::string> arguments;
    for (const std::string_view argument : std::span(marked.get(), static_cast<std::size_t>(count)))
        arguments.emplace_back(argument.substr(argument.starts_with(argument_mark) ? 1 : 0));
    return arguments;
}

} // namespace

SingleInstance::SingleInstance(const std::string& identifier, Handler handler)
    : m_application(g_application_new(identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE)) {
    connect(
        m_application.get(), "command-line",
        [handler = std::move(handler)](GApplication*, GApplicationCommandLine* command_line) {
            const char* folder = g_application_command_line_get_cwd(command_line);
            return handler(received_arguments(command_line), folder ? folder : "") ? 0 : 1;
        },
        // A request that failed here is better served by a window of the later start's own.
        [](GApplication*, GApplicationCommandLine*) { return 1; });
}

bool SingleInstance::hand_off(std::span<const std::string> arguments) {
    if (!g_application_register(m_application.get(), nullptr, nullptr) ||
        !g_application_get_is_remote(m_application.get()))
        return false;

    std::vector<std::string> marked;
    for (const std::string& argument : arguments)
        marked.push_back(argument_mark + argument);
    std::vector<char*> pointers(marked.size() + 1);
    std::ranges::transform(marked, pointers.begin(), [](std::string& text) { return text.data(); });
    return g_application_run(m_application.get(), static_cast<int>(marked.size()),
                             pointers.data()) == 0;
}

} // namespace ondrel::shell::gtk
