// A window state is read only when a screen could show it, as the file gave it, and what is read
// is written back to the same state.

#include <cstdint>
#include <string>

#include "os/json.h"
#include "require.h"
#include "shell/window_state.h"

namespace ondrel::fuzz {
namespace {

constexpr int largest_extent = 16'384;

bool is_plausible(const shell::WindowState& state) {
    return state.width > 0 && state.height > 0 && state.width <= largest_extent &&
           state.height <= largest_extent && std::abs(state.x) <= largest_extent &&
           std::abs(state.y) <= largest_extent;
}

/// Whether each extent is the file's number without its fraction.
bool keeps_numbers(const shell::WindowState& state, const InputJson& saved) {
    const auto same = [&](const char* key, int extent) {
        return static_cast<double>(extent) == std::trunc(saved.at(key).get<double>());
    };
    return same("width", state.width) && same("height", state.height) && same("x", state.x) &&
           same("y", state.y) && state.maximized == saved.at("maximized").get<bool>() &&
           state.fullscreen == saved.at("fullscreen").get<bool>();
}

} // namespace
} // namespace ondrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel::fuzz;
    const std::string label = "main";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto state = ondrel::shell::read_window_state(text, label);
    if (!state)
        return 0;
    require(is_plausible(*state), "an implausible window was read");
    require(keeps_numbers(*state, ondrel::parse_json(text)->at(label)),
            "the state is not the file's");
    const std::string written = ondrel::shell::window_state_text(label, *state);
    require(ondrel::shell::read_window_state(written, label) == state,
            "the state does not read back");
    return 0;
}
