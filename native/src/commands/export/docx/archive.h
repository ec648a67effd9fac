#pragma once

#include <span>
#include <string>
#include <string_view>

#include "os/result.h"

namespace ondrel::docx {

struct ArchiveEntry {
    std::string name;
    std::string_view bytes;
};

/// A deflated ZIP archive whose bytes depend on nothing but its entries.
[[nodiscard]] Result<std::string> build_archive(std::span<const ArchiveEntry> entries);

} // namespace ondrel::docx
