#include "shell/window_state.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "os/file.h"
#include "os/folder.h"
#include "os/json.h"

namespace ondrel::shell {
namespace {

constexpr int largest_extent = 16'384;

/// Throws for anything but a number of pixels that a screen could have; converting a larger one
/// to int would be undefined.
int read_extent(const InputJson& number) {
    const double value = number.get<double>();
    if (!(std::abs(value) <= largest_extent))
        throw std::out_of_range("implausible extent");
    return static_cast<int>(value);
}

WindowState read_state(const InputJson& json) {
    WindowState state{
        .width = read_extent(json.at("width")),
        .height = read_extent(json.at("height")),
        .x = read_extent(json.at("x")),
        .y = read_extent(json.at("y")),
        .maximized = json.at("maximized").get<bool>(),
        .visible = json.at("visible").get<bool>(),
        .decorated = json.at("decorated").get<bool>(),
        .fullscreen = json.at("fullscreen").get<bool>(),
    };
    if (std::min(state.width, state.height) <= 0)
        throw std::out_of_range("empty window");
    return state;
}

} // namespace

void to_json(nlohmann::json& json, const WindowState& state) {
    json = {{"width", state.width},
            {"height", state.height},
            {"x", state.x},
            {"y", state.y},
            {"maximized", state.maximized},
            {"visible", state.visible},
            {"decorated", state.decorated},
            {"fullscreen", state.fullscreen}};
}

std::optional<WindowState> read_window_state(std::string_view text, const std::string& label) {
    const auto states = parse_json(text);
    if (!states)
        return std::nullopt;
    try {
        return read_state(states->at(label));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<WindowState> load_window_state(const Path& file, const std::string& label) {
    return read_window_state(os::read_file(file).value_or(""), label);
}

std::string window_state_text(const std::string& label, const WindowState& state) {
    return nlohmann::json{{label, state}}.dump();
}

void save_window_state(const Path& file, const std::string& label, const WindowState& state) {
    std::ignore = os::create_private_folders(file.parent_path());
    std::ignore = os::write_own_file(file, window_state_text(label, state));
}

} // namespace ondrel::shell
