#include "os/process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/system_error.h"

namespace ondrel::os {
namespace {

/// What a child finds as its descriptors 0, 1, 2 and so on.
using Streams = std::vector<int>;
constexpr int null_device = -1;

class SpawnSettings {
public:
    SpawnSettings(const Streams& streams, const Path& folder) {
        ::posix_spawn_file_actions_init(&actions);
        const int count = static_cast<int>(streams.size());
        for (int target = 0; target < count; ++target) {
            const int source = streams[static_cast<std::size_t>(target)];
            if (source == null_device)
                ::posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_RDWR, 0);
            else
                ::posix_spawn_file_actions_adddup2(&actions, source, target);
        }
        ::posix_spawn_file_actions_addclosefrom_np(&actions, count);
        if (!folder.empty())
            ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

        ::posix_spawnattr_init(&attributes);
        sigset_t all_signals;
        ::sigfillset(&all_signals);
        ::posix_spawnattr_setsigdefault(&attributes, &all_signals);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
    ~SpawnSettings() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

std::vector<std::string> environment_with(const std::vector<std::string>& overrides) {
    std::vector<std::string> entries = overrides;
    for (char** inherited = environ; *inherited; ++inherited) {
        const std::string_view entry = *inherited;
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        if (std::ranges::none_of(overrides, [&](auto& other) { return other.starts_with(name); }))
            entries.emplace_back(entry);
    }
    return entries;
}

std::vector<char*> null_terminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers(texts.size() + 1);
    std::ranges::transform(texts, pointers.begin(), [](std::string& text) { return text.data(); });
    return pointers;
}

Result<pid_t> spawn(const Invocation& invocation, const Streams& streams) {
    std::vector<std::string> arguments = invocation.arguments;
    arguments.insert(arguments.begin(), invocation.program);
    std::vector<std::string> environment = environment_with(invocation.environment);
    const SpawnSettings settings(streams, invocation.folder);
    pid_t child = 0;
    const int error_number =
        ::posix_spawn(&child, invocation.program.c_str(), &settings.actions, &settings.attributes,
                      null_terminated(arguments).data(), null_terminated(environment).data());
    if (error_number != 0)
        return fail(system_error_text(error_number));
    return child;
}

int wait_for_exit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Pipe {
    Descriptor reader;
    Descriptor writer;
};

Result<Pipe> create_pipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return fail(last_error_text());
    return Pipe{Descriptor(ends[0]), Descriptor(ends[1])};
}

/// Appends what a readable pipe holds, and closes the pipe at its end.
void read_some(Descriptor& pipe, std::string& text) {
    std::array<char, 65'536> buffer{};
    const std::size_t count = pipe.read(buffer).value_or(0);
    text.append(buffer.data(), count);
    if (count == 0)
        pipe = Descriptor();
}

using Clock = std::chrono::steady_clock;

/// How long poll may wait: for ever without a deadline, and never past one.
int poll_timeout(std::optional<Clock::time_point> deadline) {
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
}

/// Reads both pipes together, since reading one to its end first would deadlock with a child that
/// has filled the other. False when the deadline came first.
bool drain(Descriptor output, Descriptor errors, std::optional<Clock::time_point> deadline,
           ProcessOutput& result) {
    while (output || errors) {
        if (deadline && Clock::now() >= *deadline)
            return false;
        std::array<pollfd, 2> waiting{{{output.number(), POLLIN, 0}, {errors.number(), POLLIN, 0}}};
        if (::poll(waiting.data(), waiting.size(), poll_timeout(deadline)) < 0 && errno != EINTR)
            break;
        if (waiting[0].revents != 0)
            read_some(output, result.standard_output);
        if (waiting[1].revents != 0)
            read_some(errors, result.standard_error);
    }
    return true;
}

} // namespace

Result<ProcessOutput> run_process(const Invocation& invocation,
                                  std::optional<std::chrono::milliseconds> time_limit) {
    std::optional<Clock::time_point> deadline;
    if (time_limit)
        deadline = Clock::now() + *time_limit;
    auto output = create_pipe();
    auto errors = create_pipe();
    if (!output || !errors)
        return fail(output ? errors.error() : output.error());
    const auto child =
        spawn(invocation, {null_device, output->writer.number(), errors->writer.number()});
    if (!child)
        return fail(child.error());
    output->writer = Descriptor();
    errors->writer = Descriptor();

    ProcessOutput result;
    if (!drain(std::move(output->reader), std::move(errors->reader), deadline, result)) {
        // The child leads a group of its own, so whatever it started ends with it.
        ::kill(-*child, SIGKILL);
        result.timed_out = true;
    }
    result.exit_code = wait_for_exit(*child);
    return result;
}

Result<void> start_detached(const Invocation& invocation) {
    if (const auto child = spawn(invocation, {null_device, null_device, null_device}); !child)
        return fail(child.error());
    return {};
}

Result<ProcessGroup> ProcessGroup::start(const Invocation& invocation, const Descriptor& channel) {
    const auto child = spawn(
        invocation, {null_device, null_device, null_device, channel.number(), channel.number()});
    if (!child)
        return fail(child.error());
    return ProcessGroup(*child);
}

ProcessGroup::~ProcessGroup() {
    if (m_leader == 0)
        return;
    ::kill(-m_leader, SIGKILL);
    wait_for_exit(m_leader);
    // The rest of the group aren't our children, so their end can only be polled for.
    for (int attempt = 0; attempt < 100 && ::kill(-m_leader, 0) == 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace ondrel::os
