#include "shell/bridge.h"

#include <algorithm>
#include <array>

#include <fmt/core.h>

namespace ondrel::shell {
namespace {

struct Operation {
    std::string_view name;
    Permission permission;
    Json (*run)(const Context&, PageWindow&, const InputJson& arguments);
};

constexpr std::array<Operation, 4> operations{{
    {"shell:version", Permission::CoreDefault,
     [](const Context& context, PageWindow&, const InputJson&) { return Json(context.version); }},
    {"shell:listen", Permission::CoreDefault,
     [](const Context&, PageWindow& window, const InputJson& arguments) {
         window.listen(arguments.at("event").get<std::string>());
         return Json();
     }},
    {"shell:is_fullscreen", Permission::CoreDefault,
     [](const Context&, PageWindow& window, const InputJson&) {
         return Json(window.is_fullscreen());
     }},
    {"shell:set_fullscreen", Permission::SetFullscreen,
     [](const Context&, PageWindow& window, const InputJson& arguments) {
         window.set_fullscreen(arguments.at("fullscreen").get<bool>());
         return Json();
     }},
}};

bool is_granted(const Context& context, std::string_view window, Permission permission) {
    return std::ranges::any_of(context.grants, [&](const Grant& grant) {
        return grant.window == window && std::ranges::count(grant.permissions, permission) > 0;
    });
}

std::string reply_text(const Answer& answer) {
    return answer ? R"({"value":)" + json_text(*answer) + "}"
                  : R"({"error":)" + json_text(answer.error()) + "}";
}

} // namespace

Bridge::Bridge(const Context& context, Dispatcher dispatcher)
    : m_context(context), m_dispatcher(std::move(dispatcher)) {}

void Bridge::answer(PageWindow& window, std::string_view message, Reply reply) const {
    auto respond = [reply = std::move(reply)](const Answer& answer) { reply(reply_text(answer)); };
    auto parsed = parse_json(message);
    if (!parsed)
        return respond(fail("Malformed call: " + parsed.error()));
    if (!parsed->is_object() || !(*parsed)["command"].is_string())
        return respond(fail("Malformed call: no command name"));

    Call call{(*parsed)["command"].get<std::string>(), std::move((*parsed)["arguments"]),
              std::move(respond)};
    if (!run_operation(window, call) && !m_dispatcher(call))
        call.respond(fail(fmt::format("Command {} not found", call.command)));
}

bool Bridge::run_operation(PageWindow& window, const Call& call) const {
    const auto* operation = std::ranges::find(operations, call.command, &Operation::name);
    if (operation == operations.end())
        return false;
    if (!is_granted(m_context, window.label(), operation->permission)) {
        call.respond(fail(fmt::format("{} is not allowed in {}", call.command, window.label())));
        return true;
    }
    try {
        call.respond(Answer(tl::in_place, operation->run(m_context, window, call.arguments)));
    } catch (const InputJson::exception& error) {
        call.respond(fail(fmt::format("invalid args for {}: {}", call.command, error.what())));
    }
    return true;
}

} // namespace ondrel::shell
