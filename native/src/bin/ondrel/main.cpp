#include <fmt/core.h>

#include "bin/ondrel/cli.h"
#include "bin/ondrel/piped_input.h"
#include "bin/ondrel/report.h"
#include "commands/document/hand_off.h"
#include "commands/document/request_time.h"
#include "identity.h"
#include "os/file.h"
#include "os/process.h"

namespace ondrel::launcher {
namespace {

Result<Path> locate_viewer() {
    const auto launcher = os::current_executable();
    if (!launcher)
        return fail("current_exe: " + launcher.error());
    if (!launcher->has_relative_path())
        return fail("shim binary has no parent directory");
    return launcher->parent_path() / identity::program_name;
}

Result<Path> prepare_path(const std::string& typed) {
    Path path = typed;
    if (!path.is_absolute()) {
        const auto folder = os::current_folder();
        if (!folder)
            return fail("current_dir: " + folder.error());
        path = *folder / path;
    }
    if (!os::metadata(path))
        return fail(fmt::format("'{}': No such file or directory", typed));
    auto canonical = os::canonicalize_path(path);
    if (!canonical)
        return fail(fmt::format("'{}': {}", typed, canonical.error()));
    // The viewer opens nothing else, and would say nothing.
    if (!os::has_kind(*canonical, os::FileKind::Regular) &&
        !os::has_kind(*canonical, os::FileKind::Folder))
        return fail(fmt::format("'{}': neither a file nor a folder", typed));
    return canonical;
}

Result<void> start_viewer(const Path& viewer, std::vector<std::string> arguments) {
    if (const auto started = os::start_detached({viewer, std::move(arguments)}); !started)
        return fail(fmt::format("failed to launch '{}': {}", viewer.native(), started.error()));
    return {};
}

Result<void> open_path(const Path& viewer, const Cli& cli, const std::string& asked) {
    if (cli.read_stdin)
        report("warning: --stdin ignored because a path argument was given");
    else if (!os::standard_input_is_terminal())
        report("warning: ignoring piped stdin because a path argument was given");
    const auto path = prepare_path(*cli.path);
    if (!path)
        return fail(path.error());
    return start_viewer(viewer, {asked, path->native()});
}

Result<void> open_piped_input(const Path& viewer, const std::string& asked) {
    const auto file = hand_off_piped_input();
    if (!file)
        return fail(file.error());
    auto started = start_viewer(viewer, {asked, std::string(stdin_file_option), file->native()});
    if (!started)
        os::remove_file(*file);
    return started;
}

/// `asked` is when the user asked: piped text can take a while to read.
Result<void> launch(const Cli& cli, const std::string& asked) {
    const auto viewer = locate_viewer();
    if (!viewer)
        return fail(viewer.error());
    if (cli.path && *cli.path != "-")
        return open_path(*viewer, cli, asked);
    if (cli.path || cli.read_stdin || !os::standard_input_is_terminal())
        return open_piped_input(*viewer, asked);
    return start_viewer(*viewer, {});
}

} // namespace
} // namespace ondrel::launcher

int main(int argc, char** argv) {
    using namespace ondrel::launcher;
    const std::string asked = ondrel::request_time_argument(ondrel::request_time_now());
    const auto cli = parse_command_line(argc, argv);
    if (!cli)
        return cli.error();
    const auto launched = launch(*cli, asked);
    if (!launched)
        report(launched.error());
    return launched ? 0 : 1;
}
