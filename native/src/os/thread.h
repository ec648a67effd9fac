#pragma once

#include <cstddef>
#include <functional>

#include "os/result.h"

namespace ondrel::os {

/// Runs `work` on a named thread with a stack of its own size, and waits for it.
/// An exception that leaves `work` is thrown again on the calling thread.
[[nodiscard]] Result<void> run_on_thread(const char* name, std::size_t stack_size,
                                         const std::function<void()>& work);

} // namespace ondrel::os
