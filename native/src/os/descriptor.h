#pragma once

#include <span>
#include <string_view>
#include <utility>

#include "os/result.h"

namespace ondrel::os {

/// Owns an open file, pipe or socket.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : m_number(number) {}
    Descriptor(Descriptor&& other) noexcept : m_number(std::exchange(other.m_number, -1)) {}
    Descriptor& operator=(Descriptor other) noexcept {
        std::swap(m_number, other.m_number);
        return *this;
    }
    ~Descriptor();

    [[nodiscard]] int number() const { return m_number; }
    explicit operator bool() const { return m_number >= 0; }
    /// Gives the descriptor up to a new owner.
    [[nodiscard]] int release() { return std::exchange(m_number, -1); }

    /// The number of bytes read into `buffer`; 0 at the end of the input.
    [[nodiscard]] Result<std::size_t> read(std::span<char> buffer) const;
    [[nodiscard]] Result<void> write(std::string_view bytes) const;
    /// Writes to a socket. If its other end is closed, that is an error and not a fatal signal.
    [[nodiscard]] Result<void> send(std::string_view bytes) const;

private:
    int m_number = -1;
};

/// A second handle on standard input; closing it leaves the first open.
[[nodiscard]] Descriptor standard_input();
[[nodiscard]] bool standard_input_is_terminal();

} // namespace ondrel::os
