#pragma once

#include <string>

#include "bin/ondrel/piped_text.h"

namespace ondrel::launcher {

/// What the launcher would write to the hand-off file.
inline Result<std::string> decode_piped_input(std::string_view input) {
    return check_piped_input(input).map([](const PipedText& text) {
        std::string decoded;
        std::ignore = write_utf8(text, [&](std::string_view piece) {
            decoded += piece;
            return Result<void>();
        });
        return decoded;
    });
}

} // namespace ondrel::launcher
