#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/descriptor.h"
#include "os/path.h"
#include "os/result.h"

namespace ondrel::os {

/// A program to start. No shell is involved, so arguments are never interpreted.
struct Invocation {
    Path program;
    std::vector<std::string> arguments{};
    /// The working folder; ours when empty.
    Path folder{};
    /// NAME=value entries that override the inherited environment.
    std::vector<std::string> environment{};
};

struct ProcessOutput {
    /// 128 plus the signal's number for a process that was killed.
    int exit_code = 0;
    std::string standard_output;
    std::string standard_error;
    /// The program was still running when its time was up, and was killed with all it started.
    bool timed_out = false;
};

/// Runs the program to its end with no input, and collects both outputs.
[[nodiscard]] Result<ProcessOutput>
run_process(const Invocation& invocation,
            std::optional<std::chrono::milliseconds> time_limit = std::nullopt);

/// Starts the program on the null device and in a session of its own, so it outlives the terminal.
[[nodiscard]] Result<void> start_detached(const Invocation& invocation);

/// A child with everything it starts; none of them survives this object.
class ProcessGroup {
public:
    /// The child finds `channel` as its descriptors 3 and 4.
    [[nodiscard]] static Result<ProcessGroup> start(const Invocation& invocation,
                                                    const Descriptor& channel);

    ProcessGroup(ProcessGroup&& other) noexcept : m_leader(std::exchange(other.m_leader, 0)) {}
    ProcessGroup& operator=(ProcessGroup&&) = delete;
    ~ProcessGroup();

private:
    explicit ProcessGroup(int leader) : m_leader(leader) {}

    int m_leader;
};

} // namespace ondrel::os
