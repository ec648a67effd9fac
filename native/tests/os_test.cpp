#include <csignal>
#include <cstring>
#include <thread>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/encoding.h"
#include "os/memory.h"
#include "os/path.h"
#include "os/process.h"
#include "os/text.h"
#include "os/uuid.h"
#include "sandbox.h"

namespace ondrel::os {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Files = Sandbox;

TEST_F(Files, ReadingRefusesWhatIsNoRegularFileWithoutBlocking) {
    ::mkfifo(at("pipe.md").c_str(), 0600);
    EXPECT_EQ(read_file(at("pipe.md")).error(), "not a regular file");
    EXPECT_EQ(read_file(root).error(), "Is a directory (os error 5)");
    EXPECT_EQ(read_file(at("none")).error(), "No such file or directory (os error 2)");
    EXPECT_FALSE(read_file(write("a") + std::string("\0.md", 4)));
}

TEST_F(Files, WritingGoesThroughLinksAndKeepsPermissions) {
    fs::permissions(write("real", "old"), fs::perms(0640));
    fs::create_symlink("real", at("link"));
    ASSERT_TRUE(write_file(at("link"), "new"));
    EXPECT_EQ(read("real"), "new");
    EXPECT_TRUE(fs::is_symlink(at("link")));
    EXPECT_EQ(fs::status(at("real")).permissions(), fs::perms(0640));
}

TEST_F(Files, OwnFilesReplaceALinkInTheirPlaceAndNeverWriteThroughIt) {
    write("victim", "old");
    fs::create_directory(at("folder"));
    for (const std::string target : {"victim", "folder", "nowhere"}) {
        fs::create_symlink(target, at("own"));
        ASSERT_TRUE(write_own_file(at("own"), "new")) << target;
        EXPECT_FALSE(fs::is_symlink(at("own"))) << target;
        EXPECT_EQ(read("own"), "new") << target;
        fs::remove(at("own"));
    }
    EXPECT_EQ(read("victim"), "old");
    EXPECT_TRUE(fs::is_empty(at("folder")));
    EXPECT_FALSE(fs::exists(at("nowhere")));
}

TEST_F(Files, APrivateFileIsAlwaysNewAndNeverALink) {
    write("victim", "old");
    fs::create_symlink("victim", at("link"));
    fs::create_symlink("nowhere", at("dangling"));
    for (const std::string name : {"victim", "link", "dangling"})
        EXPECT_FALSE(create_private_file(at(name))) << name;
    EXPECT_EQ(read("victim"), "old");
    EXPECT_FALSE(fs::exists(at("nowhere")));

    ASSERT_TRUE(create_private_file(at("new"))->write("text"));
    EXPECT_EQ(fs::status(at("new")).permissions(), fs::perms(0600));
}

TEST_F(Files, AFailedWriteLeavesTheOldContentAndNothingElse) {
    fs::permissions(write("locked", "old"), fs::perms(0444));
    EXPECT_EQ(write_file(at("locked"), "new").error(), "Permission denied (os error 13)");

    write("full", "old");
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const rlimit small{16, before.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto written = write_file(at("full"), std::string(100, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_FALSE(written);
    EXPECT_EQ(read("locked") + read("full"), "oldold");
    EXPECT_THAT(*list_folder(root), SizeIs(2));
}

TEST_F(Files, OnlyDraftsLeftLongAgoAreSwept) {
    const std::string draft = ".ondrel-" + new_uuid_string();
    const auto hours_ago = [](int hours) {
        return fs::file_time_type::clock::now() - std::chrono::hours(hours);
    };
    for (const std::string& name : std::vector{draft, draft + "x", std::string("recent.json")})
        fs::last_write_time(write(name), hours_ago(2));
    fs::last_write_time(write(".ondrel-" + new_uuid_string()), hours_ago(0));
    fs::create_directory(at(".ondrel-" + new_uuid_string()));
    remove_stale_drafts(root, std::chrono::hours(1));
    EXPECT_FALSE(fs::exists(at(draft)));
    EXPECT_THAT(*list_folder(root), SizeIs(4));
}

TEST_F(Files, TheLocalDataFolderFallsBackStepByStep) {
    set_variable("XDG_DATA_HOME", "/xdg");
    set_variable("HOME", "/home/a");
    const std::vector<std::pair<std::string, Path>> steps{{"LOCALAPPDATA", root / "local"},
                                                          {"XDG_DATA_HOME", "/xdg"},
                                                          {"HOME", "/home/a/.local/share"}};
    for (const auto& [variable, folder] : steps) {
        EXPECT_EQ(local_data_folder(), folder);
        set_variable(variable, "");
    }
    EXPECT_EQ(local_data_folder(), std::nullopt);
}

TEST(Processes, BothOutputsAreDrainedWhateverTheirSize) {
    const auto output = run_process(
        {"/bin/sh", {"-c", "head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero; exit 3"}});
    EXPECT_EQ(output->exit_code, 3);
    EXPECT_EQ(output->standard_error.size(), 300'000U);
    EXPECT_EQ(output->standard_output.size(), 200'000U);
}

TEST(Processes, AProgramPastItsTimeEndsWithAllItStarted) {
    const auto started = std::chrono::steady_clock::now();
    const auto output = run_process({"/bin/sh", {"-c", "sleep 60 & echo $!; sleep 60"}},
                                    std::chrono::milliseconds(300));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(output->timed_out);
    const std::string helper = "/proc/" + std::string(trim(output->standard_output)) + "/stat";
    // Nothing may reap the helper here, so ended can also mean a zombie.
    const auto has_ended = [&] {
        const auto stat = read_file(helper);
        return !stat || contains(*stat, ") Z ");
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!has_ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(has_ended());

    EXPECT_FALSE(run_process({"/bin/true"}, std::chrono::seconds(30))->timed_out);
}

TEST(Processes, TheMemoryInUseCountsWhatEveryProcessStartedHolds) {
    constexpr std::size_t held = 64 << 20;
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const std::uint64_t before = memory_in_use();
    // A grandchild holds the memory, so that the count has to go down the whole tree.
    const pid_t child = ::fork();
    if (child == 0) {
        // The grandchild's read ends when the test closes the last writing end.
        ::close(release[1]);
        if (const pid_t grandchild = ::fork(); grandchild != 0) {
            ::waitpid(grandchild, nullptr, 0);
            ::_exit(0);
        }
        void* pages =
            ::mmap(nullptr, held, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memset(pages, 1, held);
        char byte = 0;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::uint64_t during = memory_in_use();
    ::close(release[1]);
    ::waitpid(child, nullptr, 0);
    const std::uint64_t after = memory_in_use();
    // The test's own figure moves by some MB from one count to the next.
    constexpr std::uint64_t most_of_it = held * 3 / 4;
    EXPECT_GE(during, before + most_of_it);
    EXPECT_LE(after + most_of_it, during);
}

TEST(Text, Utf8IsCheckedWhereverTheFlawLies) {
    for (std::size_t offset = 0; offset < 20; ++offset) {
        const std::string padding(offset, 'a');
        EXPECT_TRUE(is_valid_utf8(padding + "é€😀" + padding));
        for (const char* flaw : {"\xFF", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\x80"}) {
            EXPECT_FALSE(is_valid_utf8(padding + flaw + padding));
            EXPECT_EQ(to_valid_utf8(padding + flaw), padding + "\uFFFD");
        }
    }
}

TEST(Text, APathOfAnyBytesLeadsBackFromItsText) {
    // A byte that isn't UTF-8 is U+FFFD and two selectors that carry its halves.
    const std::map<std::string, std::string> cases{
        {"/docs/café.md", "/docs/café.md"},
        {"/docs/\uFFFD.md", "/docs/\uFFFD.md"},
        {"/docs/caf\xE9.md", "/docs/caf\uFFFD\uFE0E\uFE09.md"},
        {"/bad\xFF\xFE.md", "/bad\uFFFD\uFE0F\uFE0F\uFFFD\uFE0F\uFE0E.md"},
        {"\xC3", "\uFFFD\uFE0C\uFE03"},
        {"\xED\xA0\x80", "\uFFFD\uFE0E\uFE0D\uFFFD\uFE0A\uFE00\uFFFD\uFE08\uFE00"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(path_text(bytes), text);
        EXPECT_EQ(text_path(text).native(), bytes);
    }
    for (const char* plain : {"\uFFFD\uFE0E", "\uFFFD\uFE0E\uFE10", "a\uFE0E\uFE09"})
        EXPECT_EQ(text_path(plain).native(), plain);
}

TEST(Text, ANameThatHoldsMarkersOfItsOwnIsNeverReadAsTheBytesTheyCarry) {
    // U+FFFD and the selectors of a slash, a dot and a byte that isn't UTF-8.
    const std::string slash = "\uFFFD\uFE02\uFE0F";
    const std::string dot = "\uFFFD\uFE02\uFE0E";
    const std::string latin = "\uFFFD\uFE0E\uFE09";
    const std::string escape = "x" + slash + ".." + slash + ".." + slash + "etc" + slash + "passwd";
    for (const std::string& name :
         {escape, "/docs/" + latin + ".md", "/docs/" + dot + dot + ".md", slash,
          "/docs/\uFFFD" + slash + ".md", "/docs/" + slash.substr(0, 6) + "\xE9.md",
          "/docs/caf\xE9" + latin + ".md"}) {
        SCOPED_TRACE(name);
        const std::string text = path_text(name);
        EXPECT_TRUE(is_valid_utf8(text));
        EXPECT_EQ(text_path(text).native(), name);
    }
    // A marker of a byte that is UTF-8 can't have come from path_text: it names what it spells.
    for (const std::string& text : {escape, "/docs/" + dot + dot + ".md", "/docs/" + slash})
        EXPECT_EQ(text_path(text).native(), text);
    EXPECT_EQ(path_text("/docs/" + slash), "/docs/\uFFFD\uFE0E\uFE0F\uFFFD\uFE0B\uFE0F"
                                           "\uFFFD\uFE0B\uFE0D\uFE02\uFE0F");
}

TEST(Encodings, Base64RoundTripsAndIsStrict) {
    const std::map<std::string, std::string> cases{
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xFF\xFE\xFD\xFC", "//79/A=="}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64_encode(bytes), text);
        EXPECT_EQ(base64_decode(text), bytes);
    }
    for (const char* text : {"Zg", "Z===", "Zm-v", "Zg==Zg=="})
        EXPECT_FALSE(base64_decode(text)) << text;
}

TEST(Uuids, AreRandomVersionFour) {
    EXPECT_THAT(
        new_uuid_string(),
        MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_NE(new_uuid_string(), new_uuid_string());
}

} // namespace
} // namespace ondrel::os
