#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/json.h"
#include "os/path.h"
#include "os/result.h"
#include "shell/export_window.h"
#include "shell/menu.h"

namespace ondrel::shell {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

/// One answer of a web server.
struct WebResponse {
    unsigned status = 0;
    std::string reason{};
    /// Without its parameters; empty when the server named none.
    std::string content_type{};
    /// Where a redirect leads, as an absolute address; empty for any other answer.
    std::string location{};
    /// Empty for a redirect.
    std::string body{};
};

/// Watching goes on for as long as this lives.
class FileWatcher {
public:
    virtual ~FileWatcher() = default;
};

/// What the viewer needs of a desktop. Each back end implements it once.
class Desktop {
public:
    virtual ~Desktop() = default;

    // For the main thread.

    /// Where the application keeps its own files; none when the user has no such place.
    [[nodiscard]] virtual std::optional<Path> data_folder() const = 0;
    virtual void emit(const std::string& event, const Json& payload) = 0;
    virtual void set_menu(const Menu& menu) = 0;
    /// Shows, un-minimizes and focuses the main window.
    virtual void bring_to_front() = 0;
    /// Ends the application the way closing its window does.
    virtual void exit() = 0;
    [[nodiscard]] virtual Result<void> open_url(const std::string& url) = 0;
    /// Shows an existing file, given by its canonical path, in the file manager.
    [[nodiscard]] virtual Result<void> reveal(const Path& path) = 0;
    virtual void spawn_task(std::function<void()> task) = 0;

    // For tasks: these block until the user, or the window, has answered.

    /// Calls `on_change` on the main thread once the file has been quiet for `debounce`. May be
    /// called on the main thread too, and the watcher ended on any thread.
    [[nodiscard]] virtual Result<std::unique_ptr<FileWatcher>>
    watch_file(const Path& path, std::chrono::milliseconds debounce,
               std::function<void()> on_change) = 0;

    [[nodiscard]] virtual std::optional<Path> ask_open_path(const FileFilter& filter) = 0;
    [[nodiscard]] virtual std::optional<Path> ask_folder_path() = 0;
    [[nodiscard]] virtual std::optional<Path> ask_save_path(const FileFilter& filter,
                                                            const std::string& suggested_name) = 0;
    [[nodiscard]] virtual Result<std::unique_ptr<ExportWindow>>
    open_export_window(const ExportWindowDefinition& definition) = 0;
    /// Gets an http or https address and follows no redirect. Fails, with the reason, when the
    /// body would be larger than `largest_body` bytes or the answer isn't in by `deadline`.
    [[nodiscard]] virtual Result<WebResponse>
    fetch_web(const std::string& url, std::chrono::steady_clock::time_point deadline,
              std::size_t largest_body) = 0;
};

} // namespace ondrel::shell
