#include "lib/run.h"

#include <future>
#include <thread>

#include <fmt/core.h>

#include "commands/document/hand_off.h"
#include "commands/rendering/opening.h"
#include "commands/rendering/stored_rendering.h"
#include "lib/context.h"
#include "lib/dispatcher.h"
#include "menu/app_menu.h"
#include "os/folder.h"
#include "os/memory.h"
#include "os/thread.h"
#include "shell/application.h"

namespace ondrel {
namespace {

constexpr int fatal_exit_code = 101;
constexpr std::size_t context_stack_size = 8'388'608;

Result<shell::Context> create_context() {
    shell::Context context{};
    try {
        const auto created = os::run_on_thread("create-context", context_stack_size, [&] {
            context = generated_context(embedded_assets());
        });
        if (!created)
            return fail("unable to create thread with 8MiB stack: " + created.error());
    } catch (const std::exception& error) {
        return fail(fmt::format(
            "the generated application context panicked during its creation: {}", error.what()));
    }
    return context;
}

constexpr std::chrono::hours draft_age(1);

void clean_up(std::optional<Path> data_folder) {
    if (data_folder)
        os::remove_stale_drafts(*data_folder, draft_age);
    if (const auto folder = stdin_temp_dir())
        clean_stale_stdin_files(*folder);
}

std::string build_of(const shell::Context& context) {
    std::string keys;
    for (const shell::Asset& asset : context.assets)
        keys.append(asset.key).push_back('\n');
    return build_name(context.version, keys);
}

void setup_app(shell::Desktop& app, const ManagedState& state) {
    app.set_menu(build_app_menu(state.recents));
    std::thread(clean_up, app.data_folder()).detach();
    if (const auto& folder = state.recents.renderings)
        std::thread(prune_renderings, *folder, list_recent_paths(state.recents)).detach();
}

Result<void> run_application(Arguments arguments) {
    const auto context = create_context();
    if (!context)
        return fail(context.error());
    const auto app = shell::create_application(*context);
    const auto request = first_start_request(arguments);
    NewestRequest newest = request ? request_time(arguments) : 0;
    ManagedState state{
        .initial = InitialDocumentPath(request),
        .recents =
            Recents(recent_file_path(app->data_folder()), renderings_folder(context->identifier)),
        .build = build_of(*context),
    };
    // Read while the toolkit and the web view start, so the page need not wait for it.
    // It is cut from a rendering read whole, whose memory would otherwise stay with this thread.
    auto opening =
        std::async(std::launch::async, [request, recents = state.recents.entries.copy(),
                                        folder = state.recents.renderings, build = state.build] {
            auto prepared = prepare_opening(request, recents, folder, build);
            os::give_back_free_memory();
            return prepared;
        });
    auto font_families = std::async(std::launch::async, shell::installed_font_families);
    const shell::Handlers handlers{
        .second_instance =
            std::bind_front(handle_second_instance, std::ref(*app), std::ref(newest)),
        .menu_event = std::bind_front(handle_menu_event, std::ref(*app)),
        .setup = [&] { setup_app(*app, state); },
        .dispatcher = invoke_dispatcher(*app, state),
        .fill_main_page =
            [&](std::string_view page) {
                return fill_page(with_font_families(page, font_families.get()), opening.get());
            },
    };
    if (const auto ran = app->run(arguments, handlers); !ran)
        return fail("error while running the application: " + ran.error());
    return {};
}

} // namespace

int run(Arguments arguments) {
    Result<void> outcome;
    try {
        outcome = run_application(arguments);
    } catch (const std::exception& error) {
        outcome = fail(fmt::format("Failed to setup app: {}", error.what()));
    }
    if (outcome)
        return 0;
    fmt::print(stderr, "{}\n", outcome.error());
    return fatal_exit_code;
}

} // namespace ondrel
