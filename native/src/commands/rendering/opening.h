#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/document/open_request.h"
#include "commands/recent/recent_file.h"
#include "commands/rendering/stored_rendering.h"

namespace ondrel {

/// What the main page shows before its scripts have run: the initial document's stored
/// rendering, at the reader's place in it.
struct Opening {
    std::string path;
    std::string look;
    std::string layout;
    /// The article's markup: the blocks that were in view, between spacers as tall as the rest.
    std::string article;
    double scroll;
    std::string digest;
};

/// The stored blocks near the offset; none when the layout doesn't describe the blocks.
[[nodiscard]] std::optional<std::string> article_near(const StoredRendering& rendering,
                                                      double scroll);

/// Looks ahead at the document that the page's first open request will answer, without taking
/// it: the command line's file, or else the most recent one.
[[nodiscard]] std::optional<Opening> prepare_opening(const std::optional<OpenRequest>& request,
                                                     const std::vector<RecentEntry>& recents,
                                                     const std::optional<Path>& folder,
                                                     std::string_view build);

/// The page with the names of the desktop's font families in its head, for the page to leave the
/// families that the desktop lacks out of its font lists; as it was without a head or names.
[[nodiscard]] std::string with_font_families(std::string_view page,
                                             const std::vector<std::string>& families);

/// The page with the rendering in its primary pane. The page's own script decides, before the
/// first paint, whether its settings still match; without the pane's marker the page stays plain.
[[nodiscard]] std::string fill_page(std::string_view page, const std::optional<Opening>& opening);

} // namespace ondrel
