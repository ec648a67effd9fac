#pragma once

#include <string>

#include "commands/export/docx/payload.h"
#include "os/result.h"

namespace ondrel::docx {

/// The main document part. Fails when a run refers to an image or a link that the payload lacks.
[[nodiscard]] Result<std::string> document_xml(const Payload& payload);

} // namespace ondrel::docx
