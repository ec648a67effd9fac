#pragma once

#include <string>
#include <vector>

namespace ondrel::shell {

/// An item, a submenu when it has items of its own, or a separator when it has neither id nor
/// items.
struct MenuItem {
    std::string id{};
    /// "&" marks the mnemonic and "&&" is an ampersand.
    std::string label{};
    /// Such as "CmdOrCtrl+Shift+O".
    std::string accelerator{};
    /// A key that the page handles by itself, shown where the accelerator would be.
    std::string key_hint{};
    bool enabled = true;
    std::vector<MenuItem> items{};
};

using Menu = std::vector<MenuItem>;

} // namespace ondrel::shell
