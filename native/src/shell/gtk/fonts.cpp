#include <set>
#include <span>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "shell/application.h"
#include "shell/gtk/glib.h"

namespace ondrel::shell {

std::vector<std::string> installed_font_families() {
    using Pattern = gtk::Owned<FcPattern, FcPatternDestroy>;
    using ObjectSet = gtk::Owned<FcObjectSet, FcObjectSetDestroy>;
    using FontSet = gtk::Owned<FcFontSet, FcFontSetDestroy>;
    const Pattern pattern(FcPatternCreate());
    const ObjectSet wanted(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !wanted)
        return {};
    const FontSet fonts(FcFontList(nullptr, pattern.get(), wanted.get()));
    if (!fonts)
        return {};
    std::set<std::string> families;
    for (const FcPattern* font : std::span(fonts->fonts, static_cast<std::size_t>(fonts->nfont))) {
        FcChar8* family = nullptr;
        // A font goes by a name in each language that it was given one in.
        for (int index = 0; FcPatternGetString(font, FC_FAMILY, index, &family) == FcResultMatch;
             ++index)
            families.emplace(reinterpret_cast<const char*>(family));
    }
    return {families.begin(), families.end()};
}

} // namespace ondrel::shell
