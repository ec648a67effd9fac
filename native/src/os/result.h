#pragma once

#include <string>
#include <utility>

#include <tl/expected.hpp>

namespace ondrel {

/// A value, or the reason why there is none.
template <class Value, class Error = std::string> using Result = tl::expected<Value, Error>;

template <class Error> [[nodiscard]] auto fail(Error error) {
    return tl::make_unexpected(std::move(error));
}

} // namespace ondrel
