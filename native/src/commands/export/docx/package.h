#pragma once

#include <string>

#include "commands/export/docx/payload.h"
#include "os/result.h"

namespace ondrel::docx {

/// The bytes of a .docx file. A pure function of the payload.
[[nodiscard]] Result<std::string> build_docx_package(const Payload& payload);

} // namespace ondrel::docx
