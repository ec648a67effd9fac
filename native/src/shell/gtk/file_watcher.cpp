#include "shell/gtk/file_watcher.h"

#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {
namespace {

class DebouncedMonitor final : public FileWatcher {
public:
    DebouncedMonitor(Ref<GFileMonitor> monitor, std::chrono::milliseconds debounce,
                     std::function<void()> on_change)
        : m_monitor(std::move(monitor)), m_on_change(std::move(on_change)) {
        // GIO's own rate limit would sit on a change for most of a second.
        g_file_monitor_set_rate_limit(m_monitor.get(), 0);
        connect(m_monitor.get(), "changed",
                [this, debounce](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event) {
                    // The hint repeats a change that was reported already, up to seconds later.
                    if (event != G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT)
                        m_quiet.start(debounce, m_on_change);
                });
    }
    ~DebouncedMonitor() override { g_file_monitor_cancel(m_monitor.get()); }

private:
    Ref<GFileMonitor> m_monitor;
    std::function<void()> m_on_change;
    Timer m_quiet;
};

} // namespace

Result<std::unique_ptr<FileWatcher>>
watch_file(const Path& path, std::chrono::milliseconds debounce, std::function<void()> on_change) {
    // GIO watches the name in its folder, so an editor that renames over the file is seen too.
    const Ref<GFile> file(g_file_new_for_path(path.c_str()));
    ErrorSlot error;
    Ref<GFileMonitor> monitor(
        g_file_monitor_file(file.get(), G_FILE_MONITOR_NONE, nullptr, error.out()));
    if (!monitor)
        return fail(error.text());
    return std::make_unique<DebouncedMonitor>(std::move(monitor), debounce, std::move(on_change));
}

} // namespace ondrel::shell::gtk
