#pragma once

#include <optional>
#include <string>

#include "commands/document_error.h"
#include "commands/export/docx/payload.h"
#include "shell/desktop.h"

namespace ondrel {

/// The path that was written; none when the user cancelled.
using SaveResult = DocumentResult<std::optional<std::string>>;

[[nodiscard]] SaveResult save_html(shell::Desktop& app, const std::string& html,
                                   const std::string& suggested_filename);

[[nodiscard]] SaveResult save_svg(shell::Desktop& app, const std::string& svg,
                                  const std::string& suggested_filename);

[[nodiscard]] SaveResult save_docx(shell::Desktop& app, const docx::Payload& payload);

} // namespace ondrel
