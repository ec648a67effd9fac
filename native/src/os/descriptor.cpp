#include "os/descriptor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "os/system_error.h"

namespace ondrel::os {
namespace {

Result<void> write_all(std::string_view bytes, const auto& write_some) {
    while (!bytes.empty()) {
        const ssize_t count = write_some(bytes.data(), bytes.size());
        if (count >= 0)
            bytes.remove_prefix(static_cast<std::size_t>(count));
        else if (errno != EINTR)
            return fail(last_error_text());
    }
    return {};
}

} // namespace

Descriptor::~Descriptor() {
    if (m_number >= 0)
        ::close(m_number);
}

Result<std::size_t> Descriptor::read(std::span<char> buffer) const {
    while (true) {
        const ssize_t count = ::read(m_number, buffer.data(), buffer.size());
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return fail(last_error_text());
    }
}

Result<void> Descriptor::write(std::string_view bytes) const {
    return write_all(bytes, [this](const char* data, std::size_t size) {
        return ::write(m_number, data, size);
    });
}

Result<void> Descriptor::send(std::string_view bytes) const {
    return write_all(bytes, [this](const char* data, std::size_t size) {
        return ::send(m_number, data, size, MSG_NOSIGNAL);
    });
}

Descriptor standard_input() {
    return Descriptor(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
}

bool standard_input_is_terminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

} // namespace ondrel::os
