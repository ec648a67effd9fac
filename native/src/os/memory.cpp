#include "os/memory.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "os/file.h"

namespace ondrel::os {
namespace {

/// Empty for a process that has ended.
std::string read_proc(int pid, const char* file) {
    return read_file("/proc/" + std::to_string(pid) + "/" + file).value_or("");
}

std::optional<int> parent_of(int pid) {
    // The name in parentheses may hold spaces and parentheses of its own; the state and the
    // parent's number follow the last of them.
    const std::string stat = read_proc(pid, "stat");
    const auto name_end = stat.rfind(") ");
    if (name_end == std::string::npos || stat.size() < name_end + 4)
        return std::nullopt;
    const char* first = stat.data() + name_end + 4;
    int parent = 0;
    if (std::from_chars(first, stat.data() + stat.size(), parent).ec != std::errc{})
        return std::nullopt;
    return parent;
}

std::uint64_t proportional_set_size(int pid) {
    const std::string rollup = read_proc(pid, "smaps_rollup");
    const auto line = rollup.find("\nPss:");
    if (line == std::string::npos)
        return 0;
    const char* first = rollup.data() + rollup.find_first_not_of(' ', line + 5);
    std::uint64_t kibibytes = 0;
    std::from_chars(first, rollup.data() + rollup.size(), kibibytes);
    return kibibytes * 1024;
}

} // namespace

void give_back_free_memory() {
    // Tasks end side by side, and a trim walks every arena of the C library's allocator: two at
    // once gain nothing. Under the address sanitiser, which keeps that allocator unused, two first
    // trims at once crashed in it.
    static std::mutex trimming;
    const std::scoped_lock lock(trimming);
    ::malloc_trim(0);
}

std::uint64_t memory_in_use() {
    std::multimap<int, int> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        int pid = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (failure != std::errc{} || end != name.data() + name.size())
            continue;
        if (const auto parent = parent_of(pid))
            children.emplace(*parent, pid);
    }
    std::uint64_t total = 0;
    std::vector<int> pending{::getpid()};
    while (!pending.empty()) {
        const int pid = pending.back();
        pending.pop_back();
        total += proportional_set_size(pid);
        const auto [first, last] = children.equal_range(pid);
        for (auto child = first; child != last; ++child)
            pending.push_back(child->second);
    }
    return total;
}

} // namespace ondrel::os
