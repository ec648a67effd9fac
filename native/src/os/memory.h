#pragma once

namespace ondrel::os {

/// Gives the memory that the process has freed, but still holds for its next allocations, back
/// to the system. Each thread that allocates keeps such memory apart, and keeps it for good.
void give_back_free_memory();

} // namespace ondrel::os
