#include <glib.h>

#include "sandbox.h"
#include "shell/gtk/file_watcher.h"

// GLib's threads synchronise through futexes that the thread sanitizer doesn't see.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\nrace:libgio-2.0.so\n";
}

namespace ondrel::shell::gtk {
namespace {

namespace fs = std::filesystem;
using FileWatcher = Sandbox;

constexpr auto debounce = std::chrono::milliseconds(250);

/// Runs the main loop until `done` holds; false when ten seconds pass first.
bool run_until(const std::function<bool()>& done) {
    bool expired = false;
    const guint deadline = g_timeout_add_seconds(
        10,
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired)
        g_main_context_iteration(nullptr, TRUE);
    if (!expired)
        g_source_remove(deadline);
    return !expired;
}

TEST_F(FileWatcher, ReportsEachSaveOnceWhicheverWayItIsMade) {
    int changes = 0;
    int marks = 0;
    const auto watcher = watch_file(write("a.md", "first"), debounce, [&] { ++changes; });
    const auto marker = watch_file(write("mark"), debounce, [&] { ++marks; });
    ASSERT_TRUE(watcher && marker);
    // Events arrive in order, so once a later change to another file is reported, any report
    // that the steps before it would cause has arrived too.
    const auto settled_changes = [&] {
        write("mark", std::to_string(marks));
        const int expected = marks + 1;
        EXPECT_TRUE(run_until([&] { return marks == expected; }));
        return changes;
    };

    std::ignore = read("a.md");
    EXPECT_EQ(settled_changes(), 0) << "reading is no change";

    for (int save = 0; save < 20; ++save)
        write("a.md", std::to_string(save));
    EXPECT_TRUE(run_until([&] { return changes == 1; }));
    EXPECT_EQ(settled_changes(), 1) << "a burst of writes is one change";

    write("draft", "renamed");
    fs::rename(at("draft"), at("a.md"));
    EXPECT_TRUE(run_until([&] { return changes == 2; }));

    fs::remove(at("a.md"));
    write("a.md", "again");
    EXPECT_TRUE(run_until([&] { return changes == 3; }));
    EXPECT_EQ(settled_changes(), 3);
}

TEST_F(FileWatcher, SavesInQuickerSuccessionThanTheDelayAreOneChangeAfterTheLast) {
    constexpr auto longer = std::chrono::milliseconds(500);
    int changes = 0;
    int marks = 0;
    const auto watcher = watch_file(write("a.md"), longer, [&] { ++changes; });
    const auto marker = watch_file(write("mark"), std::chrono::milliseconds(0), [&] { ++marks; });
    ASSERT_TRUE(watcher && marker);
    // Each save is seen on its own before the next, for twice the delay.
    const auto end = std::chrono::steady_clock::now() + 2 * longer;
    while (std::chrono::steady_clock::now() < end) {
        write("a.md", std::to_string(marks));
        write("mark", std::to_string(marks));
        const int expected = marks + 1;
        ASSERT_TRUE(run_until([&] { return marks == expected; }));
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(run_until([&] { return changes == 1; }));
    const auto settled = watch_file(write("settled"), longer, [&] { ++marks; });
    const int expected = marks + 1;
    write("settled", "now");
    EXPECT_TRUE(run_until([&] { return marks == expected; }));
    EXPECT_EQ(changes, 1);
}

TEST_F(FileWatcher, ReportsItsFolderRenamedOrRemoved) {
    int changes = 0;
    const auto watcher = watch_file(write("docs/a.md"), debounce, [&] { ++changes; });
    ASSERT_TRUE(watcher);
    fs::rename(at("docs"), at("moved"));
    EXPECT_TRUE(run_until([&] { return changes == 1; }));
    fs::remove_all(at("moved"));
    EXPECT_TRUE(run_until([&] { return changes == 2; }));
}

TEST_F(FileWatcher, TellsTheFilesOfOneFolderApartAndOutlivesANeighbour) {
    int firsts = 0;
    int seconds = 0;
    const auto first = watch_file(write("first.md"), debounce, [&] { ++firsts; });
    auto second = watch_file(write("second.md"), debounce, [&] { ++seconds; });
    ASSERT_TRUE(first && second);

    write("second.md", "changed");
    EXPECT_TRUE(run_until([&] { return seconds == 1; }));
    // The two share the folder's watch, which must stay while either of them is left.
    second->reset();
    write("second.md", "unwatched");
    write("first.md", "changed");
    EXPECT_TRUE(run_until([&] { return firsts == 1; }));
    EXPECT_EQ(seconds, 1);
}

TEST_F(FileWatcher, SaysWhyAFileCannotBeWatched) {
    const auto watcher = watch_file(at("gone/a.md"), debounce, [] {});
    ASSERT_FALSE(watcher);
    EXPECT_THAT(watcher.error(), testing::HasSubstr("No such file or directory"));
}

} // namespace
} // namespace ondrel::shell::gtk
