#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "commands/document/open_request.h"
#include "shell/desktop.h"

namespace ondrel {

/// A process's arguments, program path first.
using Arguments = std::span<const std::string>;

/// Whichever comes first decides: a path, or the option that names a hand-off file.
[[nodiscard]] std::optional<OpenRequest> first_start_request(Arguments arguments);

/// When the newest request that reached the page was asked for.
using NewestRequest = std::uint64_t;

/// When a start's request was asked for: the time that the launcher gave it, else now.
[[nodiscard]] std::uint64_t request_time(Arguments arguments);

/// Brings the window forward and passes a later start's request to the page, unless a newer one
/// reached it first; the hand-off file of such a request is deleted. Here a hand-off file decides
/// wherever it stands, and a relative path is taken from `working_folder`.
void handle_second_instance(shell::Desktop& app, NewestRequest& newest, Arguments arguments,
                            const Path& working_folder);

} // namespace ondrel
