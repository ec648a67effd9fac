#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace ondrel::shell {

/// One file of the web build, compiled into the program.
struct Asset {
    /// The path inside the build, with a leading slash.
    std::string_view key;
    std::string_view bytes;
};

/// Sorted by key.
using AssetTable = std::span<const Asset>;

struct WindowDefinition {
    std::string_view label;
    std::string_view page;
    std::string_view title;
    int width;
    int height;
};

enum class Permission { CoreDefault, SetFullscreen };

/// Which of the shell's own operations the page of a window may call.
struct Grant {
    std::string_view window;
    std::vector<Permission> permissions;
};

/// All that the shell needs to know about the program; fixed when it is built.
struct Context {
    std::string_view product_name;
    std::string_view program_name;
    std::string_view version;
    std::string_view identifier;
    WindowDefinition main_window;
    std::vector<Grant> grants;
    /// The key of the PNG asset that serves as the window's icon.
    std::string_view window_icon;
    AssetTable assets;
};

} // namespace ondrel::shell
