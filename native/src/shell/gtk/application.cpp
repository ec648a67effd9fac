#include "shell/application.h"

#include <csignal>

#include <fmt/core.h>

#include "os/environment.h"
#include "shell/chromium/headless_window.h"
#include "shell/gtk/dialogs.h"
#include "shell/gtk/file_watcher.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/opener.h"
#include "shell/gtk/rendering.h"
#include "shell/gtk/single_instance.h"
#include "shell/gtk/web_fetch.h"
#include "shell/one_shot.h"
#include "shell/task_threads.h"

namespace ondrel::shell::gtk {
namespace {

class GtkDesktop final : public Application {
public:
    explicit GtkDesktop(const Context& context) : m_context(context) {}

    Result<void> run(std::span<const std::string> arguments, const Handlers& handlers) override {
        // A peer that has gone away is an error to report, not a reason to die.
        std::signal(SIGPIPE, SIG_IGN);
        prefer_software_rendering();
        g_set_prgname(std::string(m_context.program_name).c_str());
        g_set_application_name(std::string(m_context.product_name).c_str());

        SingleInstance instance(std::string(m_context.identifier), [&](auto later, auto& folder) {
            // A window that is closing would swallow the request; the later start opens its own.
            if (!m_window || m_window->is_closing())
                return false;
            handlers.second_instance(later, folder);
            return true;
        });
        if (instance.hand_off(arguments))
            return {};
        if (!gtk_init_check(nullptr, nullptr))
            return fail("cannot open the display");

        m_menu_event = handlers.menu_event;
        m_bridge.emplace(m_context, handlers.dispatcher);
        m_window.emplace(m_context, *m_bridge, window_state_file(), handlers.fill_main_page);
        handlers.setup();
        m_window->show();
        gtk_main();
        m_tasks.stop();
        m_window.reset();
        return {};
    }

    std::optional<Path> data_folder() const override {
        const auto folder = os::roaming_data_folder();
        return folder ? std::optional(*folder / m_context.identifier) : std::nullopt;
    }

    void emit(const std::string& event, const Json& payload) override {
        m_window->page().events().emit(event, json_text(payload));
    }

    void set_menu(const Menu& menu) override { m_window->set_menu(menu, m_menu_event); }
    void bring_to_front() override { m_window->bring_to_front(); }
    void exit() override { m_window->close(); }
    Result<void> open_url(const std::string& url) override { return gtk::open_url(url); }
    Result<void> reveal(const Path& path) override { return gtk::reveal(path); }
    void spawn_task(std::function<void()> task) override { m_tasks.spawn(std::move(task)); }

    Result<std::unique_ptr<FileWatcher>> watch_file(const Path& path,
                                                    std::chrono::milliseconds debounce,
                                                    std::function<void()> on_change) override {
        // A monitor reports to the thread that made it, and only the main thread listens.
        using Made = std::shared_ptr<Result<std::unique_ptr<FileWatcher>>>;
        const auto made = await_main_thread<Made>([=](auto done) {
            done(std::make_shared<Result<std::unique_ptr<FileWatcher>>>(
                gtk::watch_file(path, debounce, on_change)));
        });
        if (!made)
            return fail("the viewer is closing");
        return std::move(**made);
    }

    std::optional<Path> ask_open_path(const FileFilter& filter) override {
        return ask({GTK_FILE_CHOOSER_ACTION_OPEN, filter});
    }

    std::optional<Path> ask_folder_path() override {
        return ask({GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER});
    }

    std::optional<Path> ask_save_path(const FileFilter& filter,
                                      const std::string& suggested_name) override {
        return ask({GTK_FILE_CHOOSER_ACTION_SAVE, filter, suggested_name});
    }

    Result<std::unique_ptr<ExportWindow>>
    open_export_window(const ExportWindowDefinition& definition) override {
        const auto settings = await_main_thread<std::string>(
            [this](auto done) { m_window->page().read_local_storage(done); });
        return chromium::open_headless_window(definition,
                                              {m_context.assets, *m_bridge, settings.value_or("{}"),
                                               run_on_main_thread, m_tasks.stop_token()});
    }

    Result<WebResponse> fetch_web(const std::string& url,
                                  std::chrono::steady_clock::time_point deadline,
                                  std::size_t largest_body) override {
        return gtk::fetch_web({url, deadline, largest_body,
                               fmt::format("{}/{}", m_context.product_name, m_context.version)});
    }

private:
    std::optional<Path> window_state_file() const {
        const auto folder = data_folder();
        return folder ? std::optional(*folder / ".window-state.json") : std::nullopt;
    }

    /// Starts something on the main thread and blocks the calling task until it has its value.
    /// None when the application ends first.
    template <class Value, class Start> std::optional<Value> await_main_thread(Start start) {
        const OneShot<Value> answer;
        run_on_main_thread(
            [start, answer] { start([answer](Value value) { answer.send(std::move(value)); }); });
        return answer.wait(m_tasks.stop_token());
    }

    std::optional<Path> ask(const FileDialog& dialog) {
        return await_main_thread<std::optional<Path>>([this, dialog](auto done) {
                   show_file_dialog(m_window->window(), dialog, done);
               })
            .value_or(std::nullopt);
    }

    const Context& m_context;
    MenuHandler m_menu_event;
    std::optional<Bridge> m_bridge;
    std::optional<MainWindow> m_window;
    TaskThreads m_tasks;
};

} // namespace
} // namespace ondrel::shell::gtk

namespace ondrel::shell {

std::unique_ptr<Application> create_application(const Context& context) {
    return std::make_unique<gtk::GtkDesktop>(context);
}

} // namespace ondrel::shell
