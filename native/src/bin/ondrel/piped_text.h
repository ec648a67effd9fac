#pragma once

#include <functional>
#include <string_view>

#include "os/result.h"

namespace ondrel::launcher {

/// Piped bytes that are known to be text. It borrows them.
struct PipedText {
    enum class Encoding { Utf8, Utf16Little, Utf16Big };

    Encoding encoding;
    /// Without the byte-order mark.
    std::string_view bytes;
};

/// Finds the encoding, and refuses what is binary or isn't strictly valid in it.
[[nodiscard]] Result<PipedText> check_piped_input(std::string_view input);

/// Passes the text on as UTF-8 in pieces, so that it is never held in memory twice.
[[nodiscard]] Result<void> write_utf8(const PipedText& text,
                                      const std::function<Result<void>(std::string_view)>& write);

} // namespace ondrel::launcher
