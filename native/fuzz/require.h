#pragma once

#include <cstdio>
#include <cstdlib>

namespace ondrel::fuzz {

/// Ends the run where something that must hold for every input doesn't; libFuzzer then keeps the
/// input that did it.
inline void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

} // namespace ondrel::fuzz
