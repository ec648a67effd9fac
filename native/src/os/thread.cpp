#include "os/thread.h"

#include <future>

#include <pthread.h>

#include "os/system_error.h"

namespace ondrel::os {

Result<void> run_on_thread(const char* name, std::size_t stack_size,
                           const std::function<void()>& work) {
    using Task = std::packaged_task<void()>;
    Task task([&] {
        ::pthread_setname_np(::pthread_self(), name);
        work();
    });
    const auto entry = [](void* argument) -> void* {
        (*static_cast<Task*>(argument))();
        return nullptr;
    };

    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread{};
    const int error_number = ::pthread_create(&thread, &attributes, entry, &task);
    ::pthread_attr_destroy(&attributes);
    if (error_number != 0)
        return fail(system_error_text(error_number));
    ::pthread_join(thread, nullptr);
    task.get_future().get();
    return {};
}

} // namespace ondrel::os
