#include "lib/dispatcher.h"

#include <map>

#include "commands/document/document.h"
#include "commands/export/export.h"
#include "commands/export/web_image.h"
#include "commands/external/external.h"
#include "commands/git_diff/git_diff.h"
#include "commands/pdf_export/pdf_export.h"
#include "commands/rendering/stored_rendering.h"
#include "commands/workspace/search.h"
#include "commands/workspace/workspace.h"
#include "lib/binding.h"
#include "os/memory.h"

namespace ondrel {
namespace {

std::map<std::string_view, Command> command_table(shell::Desktop& desktop, ManagedState& state) {
    const auto app = std::ref(desktop);
    const auto watchers = std::ref(state.watchers);
    const auto initial = std::ref(state.initial);
    const auto job = std::ref(state.print_job);
    const auto destination = std::ref(state.pdf_destination);
    const auto recents = std::ref(state.recents);
    const auto build = std::cref(state.build);
    // These change the recent-files list, its file and the renderings kept for its entries: taken
    // in the page's order, a scroll saved just before an open is never dropped, an older list is
    // never written over a newer one, and no rendering is kept for an entry just dropped. The
    // watchers too follow the page's order, so that an open and the paths named after it agree.
    const auto recent_lane = std::make_shared<Lane>();
    // A thousand images fetched at once held a thousand threads; a few at a time hold a few dozen.
    const auto web_lane = std::make_shared<Lane>(web_fetches_at_once);
    // read_text_file's optional maxBytes reads only the file's start, as much as a preview needs.
    // clang-format off
    return {
        {"open_document",              in_order(recent_lane, open_document, app, watchers, recents, key("path"))},
        {"watch_only",                 in_order(recent_lane, watch_only, app, watchers, key("paths"))},
        {"read_text_file",             in_order(read_text_file, key("path"), key("maxBytes"))},
        {"open_stdin_document",        in_order(open_stdin_document, key("path"))},
        {"resolve_asset",              in_order(resolve_asset, key("rel"), key("root"))},
        {"lies_outside",               in_order(lies_outside, key("rel"), key("root"))},
        {"list_folder_markdown_files", in_order(list_folder_markdown_files, key("root"))},
        {"take_initial_document_path", in_order(recent_lane, take_initial_document_path, initial, recents)},
        {"open_dialog",                task(open_dialog, app)},
        {"list_recent_paths",          sync(list_recent_paths, recents)},
        {"save_scroll",                in_order(recent_lane, save_scroll, recents, key("path"), key("scroll"))},
        {"open_external",              sync(open_external, app, key("url"))},
        {"open_containing_folder",     sync(open_containing_folder, app, key("path"))},
        {"search_workspace",           in_order(search_workspace, key("root"), key("query"), key("limit"))},
        {"list_directory_entries",     in_order(list_directory_entries, key("path"))},
        {"path_is_directory",          in_order(path_is_directory, key("path"))},
        {"open_folder_dialog",         task(open_folder_dialog, app)},
        {"verify_paths",               in_order(verify_paths, key("root"), key("candidates"))},
        {"git_diff_current",           in_order(git_diff_current, key("path"))},
        {"export_pdf",                 task(export_pdf, app, job, destination, key("srcPath"), key("dstPath"))},
        {"pick_pdf_path",              task(pick_pdf_path, app, destination, key("suggestedFilename"))},
        {"take_print_job",             sync(take_print_job, job)},
        {"print_ready",                sync(print_ready, job, key("error"))},
        {"save_docx",                  task(save_docx, app, key("payload"))},
        {"save_html",                  task(save_html, app, key("html"), key("suggestedFilename"))},
        {"save_svg",                   task(save_svg, app, key("svg"), key("suggestedFilename"))},
        {"fetch_web_image",            task(web_lane, fetch_web_image, app, key("url"))},
        {"memory_in_use",              in_order(os::memory_in_use)},
        {"store_rendering",            in_order(recent_lane, keep_rendering, recents, build, key("path"),
                                                key("content"), key("html"), key("look"), key("layout"),
                                                key("digest"))},
    };
    // clang-format on
}

/// Whatever a call makes go wrong, it gets its one answer and the process lives on.
template <class Work> void guard(const shell::Call& call, Work work) {
    try {
        work();
    } catch (const std::exception& error) {
        call.respond(fail(error.what()));
    }
}

void run_command(const Command& command, const shell::Call& call) {
    guard(call, [&] { call.respond(command.answer(call)); });
}

} // namespace

shell::Dispatcher invoke_dispatcher(shell::Desktop& desktop, ManagedState& state) {
    return [&desktop, commands = command_table(desktop, state)](shell::Call& call) {
        const auto found = commands.find(call.command);
        if (found == commands.end())
            return false;
        const Command& command = found->second;
        if (command.runs == Runs::OnMainThread) {
            run_command(command, call);
            return true;
        }
        const auto taken = std::make_shared<const shell::Call>(std::move(call));
        // A task may have held a document or a rendering of megabytes, which its thread would
        // otherwise keep once it has ended.
        auto work = [=] {
            run_command(command, *taken);
            os::give_back_free_memory();
        };
        const auto spawn = [&desktop](std::function<void()> task) {
            desktop.spawn_task(std::move(task));
        };
        guard(*taken, [&] {
            if (command.lane)
                command.lane->run(spawn, std::move(work));
            else
                spawn(std::move(work));
        });
        return true;
    };
}

} // namespace ondrel
