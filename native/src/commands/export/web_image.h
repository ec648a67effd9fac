#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "os/result.h"
#include "shell/desktop.h"

namespace ondrel {

/// How many fetches of web images run at once; the others wait for a place.
inline constexpr std::size_t web_fetches_at_once = 8;

/// The media type of an image: the server's, when it names an image type. When it names no type,
/// or only bytes, the one that the bytes begin like. None for what is no image, such as text
/// that begins like an SVG.
[[nodiscard]] std::optional<std::string> image_type(std::string_view content_type,
                                                    std::string_view bytes);

/// The picture at a web address, as a data URL, so that an export carries what the viewer
/// shows. The page can't read it itself: most servers allow no other origin to. Fails with the
/// reason, such as "HTTP 404 Not Found" or "the answer was empty".
[[nodiscard]] Result<std::string> fetch_web_image(shell::Desktop& app, const std::string& url);

} // namespace ondrel
