#include "shell/gtk/file_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <map>
#include <mutex>

#include <glib-unix.h>

#include "os/system_error.h"
#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {
namespace {

/// What changes a file, as its folder sees it: an editor that saves by renaming a new file over
/// the old one changes the folder's entry, not the old file.
constexpr uint32_t folder_changes = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                    IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

class DebouncedMonitor;

/// Watches the folders of the watched files, and tells each watcher of the changes to its file.
/// One inotify instance serves them all, since the kernel allows a user only a few. (GIO's file
/// monitor held a rename back for 100 ms before it reported it.)
class Folders {
public:
    /// Never destroyed, so that a watcher ended at exit still finds it.
    static Folders& shared() {
        static auto* const folders = new Folders;
        return *folders;
    }

    /// The watch of the folder, which the monitor gives back with `remove`.
    Result<int> add(const Path& folder, DebouncedMonitor& monitor);
    void remove(int watch, DebouncedMonitor& monitor);

private:
    void read_events();

    std::mutex m_mutex;
    int m_inotify = -1;
    std::multimap<int, DebouncedMonitor*> m_monitors;
};

class DebouncedMonitor final : public FileWatcher {
public:
    DebouncedMonitor(std::string name, std::chrono::milliseconds debounce,
                     std::function<void()> on_change)
        : m_name(std::move(name)), m_debounce(debounce), m_on_change(std::move(on_change)) {}
    DebouncedMonitor(const DebouncedMonitor&) = delete;
    DebouncedMonitor& operator=(const DebouncedMonitor&) = delete;
    ~DebouncedMonitor() override {
        if (m_watch)
            Folders::shared().remove(*m_watch, *this);
    }

    [[nodiscard]] Result<void> start(const Path& folder) {
        auto watch = Folders::shared().add(folder, *this);
        if (!watch)
            return fail(watch.error());
        m_watch = *watch;
        return {};
    }

    /// A change to the entry of that name, or to the whole folder when the name is empty.
    void changed(std::string_view name) {
        if (name.empty() || name == m_name)
            m_quiet.start(m_debounce, m_on_change);
    }

private:
    std::string m_name;
    std::chrono::milliseconds m_debounce;
    std::function<void()> m_on_change;
    std::optional<int> m_watch;
    Timer m_quiet;
};

Result<int> Folders::add(const Path& folder, DebouncedMonitor& monitor) {
    const std::lock_guard lock(m_mutex);
    if (m_inotify < 0) {
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0)
            return fail(os::last_error_text());
        g_unix_fd_add(
            m_inotify, G_IO_IN,
            [](int, GIOCondition, gpointer folders) -> gboolean {
                shielded("file watcher", [&] { static_cast<Folders*>(folders)->read_events(); });
                return G_SOURCE_CONTINUE;
            },
            this);
    }
    // A second file of the same folder gets the same watch back.
    const int watch = inotify_add_watch(m_inotify, folder.c_str(), folder_changes);
    if (watch < 0)
        return fail(os::last_error_text());
    m_monitors.emplace(watch, &monitor);
    return watch;
}

void Folders::remove(int watch, DebouncedMonitor& monitor) {
    const std::lock_guard lock(m_mutex);
    const auto [first, last] = m_monitors.equal_range(watch);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second == &monitor) {
            m_monitors.erase(entry);
            break;
        }
    }
    if (!m_monitors.contains(watch))
        inotify_rm_watch(m_inotify, watch);
}

void Folders::read_events() {
    alignas(inotify_event) std::array<char, std::size_t{64} * 1024> events{};
    for (;;) {
        const ssize_t length = ::read(m_inotify, events.data(), events.size());
        if (length <= 0)
            return;
        const std::lock_guard lock(m_mutex);
        for (ssize_t at = 0; at < length;) {
            const auto& event = *reinterpret_cast<const inotify_event*>(events.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            const std::string_view name = event.len > 0 ? event.name : "";
            // Events that overflowed the kernel's queue are lost: every file may have changed.
            if (event.mask & IN_Q_OVERFLOW) {
                for (const auto& [watch, monitor] : m_monitors)
                    monitor->changed("");
                continue;
            }
            if (event.mask & IN_IGNORED)
                continue;
            const auto [first, last] = m_monitors.equal_range(event.wd);
            for (auto entry = first; entry != last; ++entry)
                entry->second->changed(name);
        }
    }
}

/// Ends its monitor on the main thread, where the monitor's timer runs: ended on another thread,
/// it could go while its timer fires.
class EndedOnMainThread final : public FileWatcher {
public:
    explicit EndedOnMainThread(std::unique_ptr<DebouncedMonitor> monitor)
        : m_monitor(std::move(monitor)) {}
    EndedOnMainThread(const EndedOnMainThread&) = delete;
    EndedOnMainThread& operator=(const EndedOnMainThread&) = delete;
    ~EndedOnMainThread() override {
        run_on_main_thread([monitor = std::shared_ptr<DebouncedMonitor>(std::move(m_monitor))] {});
    }

private:
    std::unique_ptr<DebouncedMonitor> m_monitor;
};

} // namespace

Result<std::unique_ptr<FileWatcher>>
watch_file(const Path& path, std::chrono::milliseconds debounce, std::function<void()> on_change) {
    auto monitor =
        std::make_unique<DebouncedMonitor>(path.filename(), debounce, std::move(on_change));
    if (auto started = monitor->start(path.parent_path()); !started)
        return fail(started.error());
    return std::make_unique<EndedOnMainThread>(std::move(monitor));
}

} // namespace ondrel::shell::gtk
