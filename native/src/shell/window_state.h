#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "os/path.h"

namespace ondrel::shell {

/// Size and position are those of the window when it is neither maximized nor fullscreen.
struct WindowState {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool maximized = false;
    bool visible = true;
    bool decorated = true;
    bool fullscreen = false;

    bool operator==(const WindowState&) const = default;
};

/// None when the text is damaged, or holds no usable state for that window.
[[nodiscard]] std::optional<WindowState> read_window_state(std::string_view text,
                                                           const std::string& label);

/// None when the file is missing or damaged, or holds no usable state for that window.
[[nodiscard]] std::optional<WindowState> load_window_state(const Path& file,
                                                           const std::string& label);

/// The text that a file holding one window's state has, which reads back as the same state.
[[nodiscard]] std::string window_state_text(const std::string& label, const WindowState& state);

/// A failure only costs the user a resize, so it isn't reported.
void save_window_state(const Path& file, const std::string& label, const WindowState& state);

} // namespace ondrel::shell
