#include "lib/context.h"

#include "commands/pdf_export/pdf_export.h"
#include "identity.h"

namespace ondrel {

shell::Context generated_context(shell::AssetTable assets) {
    using shell::Permission;
    return {
        .product_name = identity::product_name,
        .program_name = identity::program_name,
        .version = identity::version,
        .identifier = identity::identifier,
        .main_window = {.label = "main",
                        .page = "index.html",
                        .title = identity::product_name,
                        .width = 800,
                        .height = 600},
        .grants = {{"main", {Permission::CoreDefault, Permission::SetFullscreen}},
                   {export_window_label, {Permission::CoreDefault}}},
        .window_icon = "/assets/icon-32.png",
        .assets = assets,
    };
}

} // namespace ondrel
