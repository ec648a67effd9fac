#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <gio/gio.h>

namespace ondrel::shell::gtk {

template <auto release> struct Releaser {
    template <class Object> void operator()(Object* object) const { release(object); }
};

/// Owns a pointer that `release` gives back.
template <class Object, auto release> using Owned = std::unique_ptr<Object, Releaser<release>>;

/// Owns one reference to a GObject.
template <class Object> using Ref = Owned<Object, g_object_unref>;

using OwnedText = Owned<char, g_free>;

/// Receives the GError of one call.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { g_clear_error(&m_error); }

    [[nodiscard]] GError** out() { return &m_error; }
    [[nodiscard]] std::string text() const { return m_error ? m_error->message : "unknown error"; }

private:
    GError* m_error = nullptr;
};

namespace detail {

void report_escaped(const char* where, const char* what) noexcept;

/// Stands for "the answer that the signal's return type gives by default".
struct DefaultAnswer {};

} // namespace detail

/// Runs `work` for C code that called back into ours. No exception may unwind through C, so
/// what `work` throws ends here: it is reported on standard error, the process goes on, and the
/// answer is `fallback()`, or the answer type's default value.
template <class Work, class Fallback = detail::DefaultAnswer>
auto shielded(const char* where, Work&& work, Fallback fallback = {}) noexcept {
    using Answer = std::invoke_result_t<Work&>;
    try {
        return work();
    } catch (const std::exception& error) {
        detail::report_escaped(where, error.what());
    } catch (...) {
        detail::report_escaped(where, "an exception of unknown type");
    }
    if constexpr (!std::is_same_v<Fallback, detail::DefaultAnswer>)
        return static_cast<Answer>(fallback());
    else if constexpr (!std::is_void_v<Answer>)
        return Answer{};
}

namespace detail {

template <class Handler, class Fallback> struct Connection {
    std::string signal;
    Handler handler;
    Fallback fallback;
};

template <class Connection, class Signature> struct Trampoline;

template <class Connection, class Return, class... Arguments>
struct Trampoline<Connection, std::function<Return(Arguments...)>> {
    static Return call(Arguments... arguments, gpointer data) {
        auto& connection = *static_cast<Connection*>(data);
        const auto run = [&] { return connection.handler(arguments...); };
        if constexpr (std::is_same_v<decltype(connection.fallback), DefaultAnswer>)
            return shielded(connection.signal.c_str(), run);
        else
            return shielded(connection.signal.c_str(), run,
                            [&] { return connection.fallback(arguments...); });
    }
};

} // namespace detail

/// Connects a lambda, which lives as long as `instance`. It must take exactly the signal's
/// parameters, the instance first, and no user data. Should it throw, `fallback`, given the same
/// parameters, answers for it; by default the return type's default value does.
template <class Handler, class Fallback = detail::DefaultAnswer>
void connect(gpointer instance, const char* signal, Handler handler, Fallback fallback = {}) {
    using Connection = detail::Connection<Handler, Fallback>;
    using Trampoline = detail::Trampoline<Connection, decltype(std::function(handler))>;
    g_signal_connect_data(
        instance, signal, G_CALLBACK(Trampoline::call),
        new Connection{signal, std::move(handler), std::move(fallback)},
        [](gpointer owned, GClosure*) { delete static_cast<Connection*>(owned); }, GConnectFlags{});
}

/// The callback and user data that make an asynchronous GIO call end in a lambda.
struct Completion {
    GAsyncReadyCallback callback;
    gpointer data;
};

[[nodiscard]] Completion on_completion(std::function<void(GObject*, GAsyncResult*)> handler);

/// Runs `work` on the main thread: at once when called there, otherwise as soon as it is free.
void run_on_main_thread(std::function<void()> work);

/// Runs once, on the main thread, unless it is restarted or destroyed first.
class Timer {
public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { cancel(); }

    void start(std::chrono::milliseconds delay, std::function<void()> work);

private:
    void cancel();

    guint m_source = 0;
    std::function<void()> m_work;
};

} // namespace ondrel::shell::gtk
