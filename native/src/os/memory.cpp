#include "os/memory.h"

#include <malloc.h>

namespace ondrel::os {

void give_back_free_memory() {
    ::malloc_trim(0);
}

} // namespace ondrel::os
