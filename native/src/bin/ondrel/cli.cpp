#include "bin/ondrel/cli.h"

#include <span>

#include <CLI/CLI.hpp>

#include "identity.h"

namespace ondrel::launcher {
namespace {

constexpr int usage_exit_code = 2;

// CLI11 lets any flag take a value.
void refuse_flag_value(std::span<const char* const> arguments) {
    for (const std::string_view argument : arguments) {
        if (argument == "--")
            return;
        if (argument.starts_with("--stdin="))
            throw CLI::ArgumentMismatch("--stdin takes no value");
    }
}

} // namespace

Result<Cli, int> parse_command_line(int argc, const char* const* argv) {
    Cli cli;
    std::string path;
    CLI::App parser("Open a Markdown file or folder in Ondrel.", "ondrel");
    parser.failure_message(CLI::FailureMessage::help);
    parser.set_version_flag("-V,--version", "ondrel " + std::string(identity::version));
    parser.add_flag("--stdin", cli.read_stdin,
                    "Read piped stdin even if it appears to be a TTY. Useful for shells where "
                    "stdin handle classification misfires (some MinTTY configs)");
    const CLI::Option* path_option = parser.add_option(
        "PATH", path, R"(Markdown file or folder to open. Use "-" to read stdin)");
    try {
        refuse_flag_value({argv, argv + argc});
        parser.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return fail(parser.exit(error) == 0 ? 0 : usage_exit_code);
    }
    if (path_option->count() > 0)
        cli.path = path;
    return cli;
}

} // namespace ondrel::launcher
