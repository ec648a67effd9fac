#include "lib/command_line.h"

#include <algorithm>

#include "commands/document/hand_off.h"
#include "commands/document/request_time.h"
#include "os/file.h"

namespace ondrel {
namespace {

Arguments without_program(Arguments arguments) {
    return arguments.empty() ? arguments : arguments.subspan(1);
}

bool is_positional(const std::string& argument) {
    return !argument.starts_with('-');
}

std::optional<OpenRequest> path_request(const Path& path) {
    const auto canonical = os::canonicalize_path(path);
    return canonical ? classify_launch_path(*canonical) : std::nullopt;
}

std::optional<OpenRequest> hand_off_request(Arguments from_option) {
    if (from_option.size() < 2)
        return std::nullopt;
    const auto canonical = os::canonicalize_path(from_option[1]);
    if (!canonical || !accept_stdin_temp_path(*canonical))
        return std::nullopt;
    return OpenRequest{OpenRequestKind::Stdin, os::path_text(*canonical)};
}

std::optional<OpenRequest> second_start_request(Arguments arguments, const Path& working_folder) {
    if (const auto option = std::ranges::find(arguments, stdin_file_option);
        option != arguments.end())
        return hand_off_request({option, arguments.end()});
    const auto path = std::ranges::find_if(arguments, is_positional);
    return path == arguments.end() ? std::nullopt : path_request(working_folder / *path);
}

} // namespace

std::optional<OpenRequest> first_start_request(Arguments arguments) {
    for (Arguments rest = without_program(arguments); !rest.empty(); rest = rest.subspan(1)) {
        if (rest.front() == stdin_file_option)
            return hand_off_request(rest);
        if (is_positional(rest.front()))
            return path_request(rest.front());
    }
    return std::nullopt;
}

std::uint64_t request_time(Arguments arguments) {
    return request_time_of(without_program(arguments)).value_or(request_time_now());
}

void handle_second_instance(shell::Desktop& app, NewestRequest& newest, Arguments arguments,
                            const Path& working_folder) {
    app.bring_to_front();
    const auto request = second_start_request(without_program(arguments), working_folder);
    if (!request)
        return;
    const std::uint64_t time = request_time(arguments);
    if (time < newest) {
        if (request->kind == OpenRequestKind::Stdin)
            os::remove_file(os::text_path(request->path));
        return;
    }
    newest = time;
    app.emit("cli://open-path", *request);
}

} // namespace ondrel
