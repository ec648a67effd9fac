#pragma once

#include <cstdint>

namespace ondrel::os {

/// Gives the memory that the process has freed, but still holds for its next allocations, back
/// to the system. Each thread that allocates keeps such memory apart, and keeps it for good.
void give_back_free_memory();

/// The memory that this process and every process that it started hold, in bytes: the sum of
/// their proportional set sizes, in which a page that several processes share counts in part
/// to each. A process that ends meanwhile counts for nothing.
[[nodiscard]] std::uint64_t memory_in_use();

} // namespace ondrel::os
