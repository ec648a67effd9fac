#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/document_error.h"
#include "lib/lane.h"
#include "shell/bridge.h"

// Turns a plain function into a command: its parameters are bound, from left to right, to the
// page's arguments and the application's own values, and its result becomes the answer.

namespace ondrel {

enum class Runs { OnMainThread, AsTask, InOrder };

struct Command {
    Runs runs;
    std::function<shell::Answer(const shell::Call&)> answer;
    /// Where the calls of an in-order command wait for the earlier ones, and those of a task for a
    /// place to run; shared by copies.
    std::shared_ptr<Lane> lane = nullptr;
};

/// Takes a parameter from the page's argument of that name.
struct Key {
    std::string_view name;
};

[[nodiscard]] constexpr Key key(std::string_view name) {
    return {name};
}

[[nodiscard]] inline std::string error_to_ipc_string(const DocumentError& error) {
    return document_error_message(error);
}

[[nodiscard]] inline std::string error_to_ipc_string(std::string error) {
    return error;
}

namespace binding {

template <class> constexpr bool is_optional = false;
template <class Value> constexpr bool is_optional<std::optional<Value>> = true;

/// The argument's value, or null when it is absent and may be. Throws when the call lacks it.
[[nodiscard]] const InputJson& find_argument(const shell::Call& call, Key key, bool required);

[[noreturn]] void throw_invalid_argument(const shell::Call& call, Key key, std::string_view reason);

template <class Parameter> auto bind(const shell::Call& call, Key key) {
    using Value = std::remove_cvref_t<Parameter>;
    try {
        const InputJson& argument = find_argument(call, key, !is_optional<Value>);
        if constexpr (is_optional<Value>)
            return argument.is_null() ? Value() : read_json<typename Value::value_type>(argument);
        else
            return read_json<Value>(argument);
    } catch (const std::exception& error) {
        throw_invalid_argument(call, key, error.what());
    }
}

template <class Parameter, class Injected>
auto bind(const shell::Call& /*call*/, std::reference_wrapper<Injected> injected) {
    return injected;
}

template <class Value> shell::Answer to_answer(const Value& value) {
    return shell::Answer(tl::in_place, Json(value));
}

template <class Value, class Error> shell::Answer to_answer(const Result<Value, Error>& result) {
    if (!result)
        return fail(error_to_ipc_string(result.error()));
    if constexpr (std::is_void_v<Value>)
        return to_answer(nullptr);
    else
        return to_answer(*result);
}

template <class Return, class... Parameters, class... Sources>
Command command(Runs runs, Return (*function)(Parameters...), Sources... sources) {
    return {runs, [=](const shell::Call& call) {
                // Braces fix the order, which decides the key that an error names.
                std::tuple<decltype(bind<Parameters>(call, sources))...> arguments{
                    bind<Parameters>(call, sources)...};
                // Moved in: a parameter taken by value costs no copy, of a rendering's MBs say.
                if constexpr (std::is_void_v<Return>) {
                    std::apply(function, std::move(arguments));
                    return to_answer(nullptr);
                } else {
                    return to_answer(std::apply(function, std::move(arguments)));
                }
            }};
}

} // namespace binding

/// A command that answers at once. Each source is a key() or a std::ref().
template <class Function, class... Sources> Command sync(Function function, Sources... sources) {
    return binding::command(Runs::OnMainThread, function, sources...);
}

/// A command that may wait, for a dialog say, without holding up the window.
template <class Function, class... Sources> Command task(Function function, Sources... sources) {
    return binding::command(Runs::AsTask, function, sources...);
}

/// Like task, with no more of its calls running at once than `lane` is wide, the rest waiting.
template <class Function, class... Sources>
Command task(std::shared_ptr<Lane> lane, Function function, Sources... sources) {
    Command command = binding::command(Runs::AsTask, function, sources...);
    command.lane = std::move(lane);
    return command;
}

/// Like in_order, with its calls waiting in `lane` together with those of every other command
/// given the same lane: for commands that change one stored file.
template <class Function, class... Sources>
Command in_order(std::shared_ptr<Lane> lane, Function function, Sources... sources) {
    Command command = binding::command(Runs::InOrder, function, sources...);
    command.lane = std::move(lane);
    return command;
}

/// A command that may wait for the disk or a program, off the main thread. Its calls run one after
/// the other, so that its answers, and what it leaves behind, come in the order of the calls.
template <class Function, class... Sources>
Command in_order(Function function, Sources... sources) {
    return in_order(std::make_shared<Lane>(), function, sources...);
}

} // namespace ondrel
