#include "shell/chromium/browser.h"

#include <array>

#include <sys/socket.h>

#include "os/environment.h"
#include "os/system_error.h"

namespace ondrel::shell::chromium {
namespace {

constexpr std::array browser_names{
    "chromium",       "chromium-browser", "google-chrome", "google-chrome-stable",
    "microsoft-edge", "brave-browser",    "chrome",
};

constexpr std::array browser_options{
    "--headless",
    "--remote-debugging-pipe",
    "--no-first-run",
    "--no-default-browser-check",
    "--password-store=basic",
    "--disable-gpu",
    "--disable-extensions",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-breakpad",
    // Nobody is there to allow an image from the local network, which the main window shows.
    "--disable-features=LocalNetworkAccessChecks",
};

// If the viewer is killed, the browser sees its pipe close and ends, and this shell is still there
// to remove the profile. The paths reach it as arguments, never as script text.
constexpr const char* run_then_clean_up = R"(profile=$1; shift; "$@"; rm -rf -- "$profile")";

std::optional<Path> find_browser() {
    for (const char* name : browser_names) {
        if (auto program = os::find_program(name))
            return program;
    }
    return std::nullopt;
}

os::Invocation invocation_of(const Path& program, const std::string& profile) {
    os::Invocation invocation{
        .program = "/bin/sh",
        .arguments = {"-c", run_then_clean_up, "sh", profile, program,
                      "--user-data-dir=" + profile},
        // What the browser keeps beside its profile goes into the profile too.
        .environment = {"TMPDIR=" + profile, "CHROME_CONFIG_HOME=" + profile},
    };
    invocation.arguments.insert(invocation.arguments.end(), browser_options.begin(),
                                browser_options.end());
    // The browser refuses to run its sandbox as root.
    if (os::is_superuser())
        invocation.arguments.emplace_back("--no-sandbox");
    return invocation;
}

} // namespace

Result<Browser> start_browser() {
    const auto program = find_browser();
    if (!program)
        return fail("no Chromium-family browser was found. Install the package chromium.");
    auto profile = os::TemporaryFolder::create("ondrel-export-");
    if (!profile)
        return fail(profile.error());

    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0)
        return fail(os::last_error_text());
    os::Descriptor ours(ends[0]);
    const os::Descriptor theirs(ends[1]);
    auto processes = os::ProcessGroup::start(invocation_of(*program, profile->path()), theirs);
    if (!processes)
        return fail(processes.error());
    return Browser{std::move(*profile), std::move(*processes), std::move(ours)};
}

} // namespace ondrel::shell::chromium
