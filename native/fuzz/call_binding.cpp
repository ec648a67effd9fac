// Whatever text a page sends, it gets exactly one answer. A command's function receives the values
// that the call gave it, or the answer names the first argument that was missing or of the wrong
// kind. The commands here take each kind of parameter that the command table binds.

#include <cstdint>
#include <map>

#include "commands/export/docx/payload.h"
#include "lib/binding.h"
#include "lib/context.h"
#include "require.h"
#include "shell/bridge.h"

namespace ondrel::fuzz {
namespace {

/// Something of the application's own, which a command takes by reference.
struct State {};

Json text(const std::string& path) {
    return {path};
}

Json text_and_number(const std::string& path, double scroll) {
    return {path, scroll};
}

Json count(const std::string& root, const std::string& query, std::size_t limit) {
    return {root, query, limit};
}

Json optional_and_texts(const std::optional<std::string>& root,
                        const std::vector<std::string>& candidates) {
    return {root, candidates};
}

State state;

Json injected(const State& given, const std::string& url) {
    require(&given == &state, "a command was not given the application's own state");
    return {url};
}

Json payload_blocks(const docx::Payload& payload) {
    return {payload.blocks.size()};
}

Result<void> refused(const std::string& reason) {
    return fail(reason);
}

enum class Kind { Text, Number, Count, OptionalText, Texts, Payload };

struct Parameter {
    std::string_view key;
    Kind kind;
};

struct Probe {
    Command command;
    std::vector<Parameter> parameters;
};

const std::map<std::string, Probe, std::less<>> probes{
    {"text", {sync(text, key("path")), {{"path", Kind::Text}}}},
    {"text_and_number",
     {sync(text_and_number, key("path"), key("scroll")),
      {{"path", Kind::Text}, {"scroll", Kind::Number}}}},
    {"count",
     {sync(count, key("root"), key("query"), key("limit")),
      {{"root", Kind::Text}, {"query", Kind::Text}, {"limit", Kind::Count}}}},
    {"optional_and_texts",
     {sync(optional_and_texts, key("root"), key("candidates")),
      {{"root", Kind::OptionalText}, {"candidates", Kind::Texts}}}},
    {"injected", {sync(injected, std::cref(state), key("url")), {{"url", Kind::Text}}}},
    {"payload_blocks", {sync(payload_blocks, key("payload")), {{"payload", Kind::Payload}}}},
    {"refused", {sync(refused, key("reason")), {{"reason", Kind::Text}}}},
};

/// Whether a parameter of that kind takes the value; none when only reading it can tell.
std::optional<bool> takes(Kind kind, const InputJson& value) {
    switch (kind) {
    case Kind::Text:
        return value.is_string();
    case Kind::Number:
        return value.is_number();
    case Kind::Count:
        return value.is_number_unsigned();
    case Kind::OptionalText:
        return value.is_null() || value.is_string();
    case Kind::Texts:
        return value.is_array() && std::ranges::all_of(value, &InputJson::is_string);
    case Kind::Payload:
        return std::nullopt;
    }
    return false;
}

/// What the probe's function gave back, built from the call alone.
InputJson expected_value(std::string_view command, const InputJson& arguments) {
    if (command == "payload_blocks")
        return {arguments.at("payload").at("blocks").size()};
    InputJson values = InputJson::array();
    for (const Parameter& parameter : probes.find(command)->second.parameters)
        values.push_back(arguments.value(parameter.key, InputJson()));
    return values;
}

/// The key that the answer has to name, or none when the call is good, as far as it can tell.
std::optional<std::string_view> first_wrong_key(const Probe& probe, const InputJson& arguments) {
    for (const Parameter& parameter : probe.parameters) {
        const auto found = arguments.find(parameter.key);
        if (found == arguments.end()) {
            if (parameter.kind != Kind::OptionalText || arguments.is_array())
                return parameter.key;
            continue;
        }
        const auto taken = takes(parameter.kind, *found);
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return parameter.key;
    }
    return std::nullopt;
}

void check_probe_answer(const std::string& command, const InputJson& arguments,
                        const InputJson& reply) {
    const Probe& probe = probes.find(command)->second;
    const auto wrong = first_wrong_key(probe, arguments);
    if (reply.contains("error")) {
        const auto error = reply.at("error").get<std::string>();
        if (command == "refused" && !wrong) {
            const auto reason = arguments.at("reason").get<std::string>();
            require(error == reason, "a command's own error was not passed on");
            return;
        }
        // Only reading a payload tells whether it is whole.
        require(wrong || command == "payload_blocks", "a good call was refused");
        const std::string named = "invalid args `" + std::string(wrong.value_or("payload")) +
                                  "` for command `" + command + "`: ";
        require(error.starts_with(named), "the error does not name the first wrong key");
        return;
    }
    require(!wrong && command != "refused", "a wrong argument was taken");
    require(reply.at("value") == expected_value(command, arguments),
            "the function was not given the call's values");
}

struct Window : shell::PageWindow {
    bool fullscreen = false;

    std::string_view label() const override { return "main"; }
    void listen(const std::string& /*event*/) override {}
    bool is_fullscreen() const override { return fullscreen; }
    void set_fullscreen(bool wanted) override { fullscreen = wanted; }
};

bool dispatch(shell::Call& call) {
    const auto found = probes.find(call.command);
    if (found == probes.end())
        return false;
    try {
        call.respond(found->second.command.answer(call));
    } catch (const std::invalid_argument& error) {
        call.respond(fail(error.what()));
    }
    return true;
}

void check_answer(std::string_view message, const std::string& answer) {
    auto reply = parse_json(answer);
    require(reply && reply->is_object() && reply->size() == 1, "the answer is not one member");
    require(reply->contains("value") || (*reply)["error"].is_string(),
            "the answer is neither a value nor an error text");

    auto call = parse_json(message);
    const bool is_call = call && call->is_object() && (*call)["command"].is_string();
    if (!is_call) {
        require((*reply)["error"].get<std::string>().starts_with("Malformed call: "),
                "a malformed call was not called so");
        return;
    }
    const auto command = (*call)["command"].get<std::string>();
    if (probes.contains(command))
        check_probe_answer(command, (*call)["arguments"], *reply);
    else if (!command.starts_with("shell:"))
        require((*reply)["error"] == "Command " + command + " not found",
                "an unknown command was not called so");
}

} // namespace
} // namespace ondrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel;
    static const shell::Context context = generated_context({});
    static const shell::Bridge bridge(context, fuzz::dispatch);
    fuzz::Window window;
    const std::string_view message(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> answers;
    bridge.answer(window, message,
                  [&](std::string answer) { answers.push_back(std::move(answer)); });
    fuzz::require(answers.size() == 1, "the call was not answered exactly once");
    fuzz::check_answer(message, answers.front());
    return 0;
}
