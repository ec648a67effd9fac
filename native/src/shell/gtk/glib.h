#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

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

template <class Handler, class Signature> struct Trampoline;

template <class Handler, class Return, class... Arguments>
struct Trampoline<Handler, std::function<Return(Arguments...)>> {
    static Return call(Arguments... arguments, gpointer handler) {
        return (*static_cast<Handler*>(handler))(arguments...);
    }
};

} // namespace detail

/// Connects a lambda, which lives as long as `instance`. It must take exactly the signal's
/// parameters, the instance first, and no user data.
template <class Handler> void connect(gpointer instance, const char* signal, Handler handler) {
    using Trampoline = detail::Trampoline<Handler, decltype(std::function(handler))>;
    g_signal_connect_data(
        instance, signal, G_CALLBACK(Trampoline::call), new Handler(std::move(handler)),
        [](gpointer owned, GClosure*) { delete static_cast<Handler*>(owned); }, GConnectFlags{});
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
