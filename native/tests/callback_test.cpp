#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {
namespace {

using namespace testing;
using internal::CaptureStderr;
using internal::GetCapturedStderr;

[[noreturn]] void fail_with(const char* what) {
    throw std::runtime_error(what);
}

/// Runs the main loop until `done` holds, for ten seconds at most.
void run_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, FALSE);
}

/// What one emission of GApplication's "handle-local-options" answers.
int local_options_answer(GApplication* application) {
    int answer = -2;
    GVariantDict* options = g_variant_dict_new(nullptr);
    g_signal_emit_by_name(application, "handle-local-options", options, &answer);
    g_variant_dict_unref(options);
    return answer;
}

Ref<GApplication> new_application() {
    return Ref<GApplication>(g_application_new(nullptr, G_APPLICATION_NON_UNIQUE));
}

TEST(Callbacks, ASignalHandlerThatThrowsIsReportedAndAnswersForItself) {
    const Ref<GCancellable> cancellable(g_cancellable_new());
    bool later_handler_ran = false;
    connect(cancellable.get(), "cancelled", [](GCancellable*) { fail_with("menu gone"); });
    connect(cancellable.get(), "cancelled", [&](GCancellable*) { later_handler_ran = true; });
    const auto plain = new_application();
    connect(plain.get(), "handle-local-options",
            [](GApplication*, GVariantDict*) -> int { fail_with("no options"); });
    const auto with_fallback = new_application();
    connect(
        with_fallback.get(), "handle-local-options",
        [](GApplication*, GVariantDict*) -> int { fail_with("none either"); },
        [](GApplication*, GVariantDict*) { return 3; });

    CaptureStderr();
    g_cancellable_cancel(cancellable.get());
    EXPECT_EQ(local_options_answer(plain.get()), 0) << "the return type's default";
    EXPECT_EQ(local_options_answer(with_fallback.get()), 3);
    const std::string reported = GetCapturedStderr();

    EXPECT_TRUE(later_handler_ran);
    EXPECT_THAT(reported, HasSubstr("[shell] cancelled: menu gone\n"));
    EXPECT_THAT(reported, HasSubstr("[shell] handle-local-options: no options\n"));
    EXPECT_THAT(reported, HasSubstr("[shell] handle-local-options: none either\n"));
}

TEST(Callbacks, MainLoopWorkThatThrowsLeavesTheLoopRunning) {
    Timer failing;
    Timer later;
    bool later_done = false;
    bool idle_done = false;

    CaptureStderr();
    failing.start(std::chrono::milliseconds(1), [] { fail_with("timer work"); });
    std::thread([] { run_on_main_thread([] { fail_with("idle work"); }); }).join();
    later.start(std::chrono::milliseconds(20), [&] { later_done = true; });
    std::thread([&] { run_on_main_thread([&] { idle_done = true; }); }).join();
    run_until([&] { return later_done && idle_done; });
    const std::string reported = GetCapturedStderr();

    EXPECT_TRUE(later_done && idle_done);
    EXPECT_THAT(reported, HasSubstr("[shell] timer: timer work\n"));
    EXPECT_THAT(reported, HasSubstr("[shell] main-thread work: idle work\n"));
}

} // namespace
} // namespace ondrel::shell::gtk
