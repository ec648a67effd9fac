#pragma once

#include "lib/context.h"
#include "lib/dispatcher.h"
#include "sandbox.h"
#include "shell/one_shot.h"
#include "shell/task_threads.h"

namespace ondrel {

/// A desktop without a window, which notes what it is asked to do.
struct RecordingDesktop : shell::Desktop {
    std::vector<std::string> log;
    std::mutex log_mutex;
    std::map<Path, std::function<void()>> watched;
    /// The user's answer to every dialog.
    std::optional<Path> choice;
    std::function<Result<std::unique_ptr<shell::ExportWindow>>(
        const shell::ExportWindowDefinition&)>
        export_window = [](auto&) { return fail("no browser"); };
    /// What a web server answers for each address.
    std::map<std::string, Result<shell::WebResponse>> web;
    shell::TaskThreads tasks;
    /// While there is a list, tasks wait in it instead of starting, for a test to run them.
    std::optional<std::vector<std::function<void()>>> held_tasks;

    /// Tasks may note at once, as fetches of web images do.
    Result<void> note(std::string entry) {
        const std::scoped_lock lock(log_mutex);
        log.push_back(std::move(entry));
        return {};
    }

    std::optional<Path> data_folder() const override { return std::nullopt; }
    void emit(const std::string& event, const Json& payload) override {
        note(event + " " + json_text(payload));
    }
    void set_menu(const shell::Menu&) override {}
    void bring_to_front() override { note("front"); }
    void exit() override { note("exit"); }
    Result<void> open_url(const std::string& url) override { return note("open " + url); }
    Result<void> reveal(const Path& path) override { return note("reveal " + path.native()); }
    void spawn_task(std::function<void()> task) override {
        if (held_tasks)
            held_tasks->push_back(std::move(task));
        else
            tasks.spawn(std::move(task));
    }
    std::optional<Path> ask_open_path(const shell::FileFilter&) override { return choice; }
    std::optional<Path> ask_folder_path() override { return choice; }

    std::optional<Path> ask_save_path(const shell::FileFilter& filter,
                                      const std::string& name) override {
        note("save " + filter.name + " " + name);
        return choice;
    }

    Result<std::unique_ptr<shell::FileWatcher>>
    watch_file(const Path& path, std::chrono::milliseconds,
               std::function<void()> on_change) override {
        EXPECT_TRUE(watched.emplace(path, std::move(on_change)).second)
            << "watched twice: " << path;
        return std::make_unique<Watcher>(watched, path);
    }

    /// Takes its file off the list when it ends.
    struct Watcher : shell::FileWatcher {
        Watcher(std::map<Path, std::function<void()>>& list, Path file)
            : watched(list), path(std::move(file)) {}
        Watcher(const Watcher&) = delete;
        Watcher& operator=(const Watcher&) = delete;
        ~Watcher() override { watched.erase(path); }
        std::map<Path, std::function<void()>>& watched;
        Path path;
    };

    Result<std::unique_ptr<shell::ExportWindow>>
    open_export_window(const shell::ExportWindowDefinition& definition) override {
        return export_window(definition);
    }

    Result<shell::WebResponse>
    fetch_web(const std::string& url, std::chrono::steady_clock::time_point, std::size_t) override {
        note("fetch " + url);
        const auto answer = web.find(url);
        return answer == web.end() ? fail("Could not connect") : answer->second;
    }
};

struct RecordingWindow : shell::PageWindow {
    std::string name = "main";
    bool fullscreen = false;

    std::string_view label() const override { return name; }
    void listen(const std::string&) override {}
    bool is_fullscreen() const override { return fullscreen; }
    void set_fullscreen(bool wanted) override { fullscreen = wanted; }
};

/// The real bridge, dispatcher and commands, called the way a page calls them.
class Host : public Sandbox {
protected:
    ~Host() override { desktop.tasks.stop(); }

    shell::OneShot<std::string> start(std::string_view message) {
        shell::OneShot<std::string> reply;
        bridge.answer(window, message, [reply](std::string text) { reply.send(std::move(text)); });
        return reply;
    }

    static std::string message(const std::string& command, const Json& arguments) {
        return json_text({{"command", command}, {"arguments", arguments}});
    }

    static Json await(const shell::OneShot<std::string>& reply) {
        return Json::parse(reply.wait_for(std::chrono::minutes(2)).value());
    }

    /// The answer of a call that has to succeed.
    Json call(const std::string& command, const Json& arguments = Json::object()) {
        Json reply = await(start(message(command, arguments)));
        EXPECT_FALSE(reply.contains("error")) << reply;
        return reply["value"];
    }

    std::string error_of(const std::string& command, const Json& arguments = Json::object()) {
        return await(start(message(command, arguments))).value("error", "(no error)");
    }

    RecordingDesktop desktop;
    RecordingWindow window;
    ManagedState state{.initial = {}, .recents = Recents(root / "data" / "recent.json")};
    shell::Context context = generated_context({});
    shell::Bridge bridge{context, invoke_dispatcher(desktop, state)};
};

} // namespace ondrel
