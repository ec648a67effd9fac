#include "shell/gtk/glib.h"

#include <cstdio>
#include <utility>

#include <fmt/core.h>

namespace ondrel::shell::gtk {

void detail::report_escaped(const char* where, const char* what) noexcept {
    try {
        fmt::print(stderr, "[shell] {}: {}\n", where, what);
    } catch (...) {
        // Standard error is all there is to tell.
    }
}

Completion on_completion(std::function<void(GObject*, GAsyncResult*)> handler) {
    using Handler = decltype(handler);
    return {[](GObject* source, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<Handler> owned(static_cast<Handler*>(data));
                shielded("completion", [&] { (*owned)(source, result); });
            },
            new Handler(std::move(handler))};
}

void run_on_main_thread(std::function<void()> work) {
    if (g_main_context_is_owner(g_main_context_default()))
        return work();
    using Work = decltype(work);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
            shielded("main-thread work", *static_cast<Work*>(data));
            return G_SOURCE_REMOVE;
        },
        new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
}

void Timer::start(std::chrono::milliseconds delay, std::function<void()> work) {
    cancel();
    m_work = std::move(work);
    m_source = g_timeout_add(
        static_cast<guint>(delay.count()),
        [](gpointer data) {
            auto* timer = static_cast<Timer*>(data);
            timer->m_source = 0;
            shielded("timer", std::exchange(timer->m_work, nullptr));
            return G_SOURCE_REMOVE;
        },
        this);
}

void Timer::cancel() {
    if (m_source != 0)
        g_source_remove(std::exchange(m_source, 0));
}

} // namespace ondrel::shell::gtk
