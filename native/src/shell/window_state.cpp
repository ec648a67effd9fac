#include "shell/window_state.h"

#include <algorithm>

#include "os/file.h"
#include "os/folder.h"
#include "os/json.h"

namespace ondrel::shell {
namespace {

constexpr int largest_extent = 16'384;

bool is_plausible(const WindowState& state) {
    return std::min(state.width, state.height) > 0 &&
           std::min(state.x, state.y) >= -largest_extent &&
           std::max({state.width, state.height, state.x, state.y}) <= largest_extent;
}

} // namespace

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(WindowState, width, height, x, y, maximized, visible, decorated,
                                   fullscreen)

std::optional<WindowState> load_window_state(const Path& file, const std::string& label) {
    const auto states = parse_json(os::read_file(file).value_or(""));
    if (!states)
        return std::nullopt;
    try {
        const auto state = states->at(label).get<WindowState>();
        return is_plausible(state) ? std::optional(state) : std::nullopt;
    } catch (const InputJson::exception&) {
        return std::nullopt;
    }
}

void save_window_state(const Path& file, const std::string& label, const WindowState& state) {
    const nlohmann::json states{{label, state}};
    std::ignore = os::create_private_folders(file.parent_path());
    std::ignore = os::write_file(file, states.dump(), os::Flush::Later);
}

} // namespace ondrel::shell
