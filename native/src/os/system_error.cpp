#include "os/system_error.h"

#include <cerrno>
#include <system_error>

#include <fmt/core.h>

namespace ondrel::os {
namespace {

// The page reads error numbers as Windows defines them. Where errno uses one of the numbers it
// knows for something else, the Windows number of the same condition is reported.
int reported_number(int error_number) {
    switch (error_number) {
    case ESRCH:
        return 1168;
    case EIO:
        return 1117;
    case EISDIR:
        return 5;
    case EPIPE:
        return 109;
    default:
        return error_number;
    }
}

} // namespace

std::string system_error_text(int error_number) {
    return fmt::format("{} (os error {})", std::generic_category().message(error_number),
                       reported_number(error_number));
}

std::string last_error_text() {
    return system_error_text(errno);
}

} // namespace ondrel::os
