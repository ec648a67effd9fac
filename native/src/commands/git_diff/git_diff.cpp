#include "commands/git_diff/git_diff.h"

#include <chrono>
#include <set>
#include <sstream>

#include <fmt/core.h>

#include "os/environment.h"
#include "os/process.h"
#include "os/text.h"

namespace ondrel {
namespace {

// A diff takes milliseconds; a git that has taken this long waits for something that won't come.
constexpr std::chrono::seconds git_time_limit(15);

template <class Value> using GitResult = Result<Value, GitDiffResult>;

tl::unexpected<GitDiffResult> git_error(std::string message) {
    return fail(GitDiffResult{GitDiffResult::Error, std::move(message)});
}

GitResult<os::ProcessOutput> run_git(std::vector<std::string> arguments, const Path& folder) {
    const auto git = os::find_program("git");
    if (!git)
        return fail(GitDiffResult{GitDiffResult::GitMissing});
    // The folder may be a download whose configuration names programs to run (a monitor, a diff
    // program, a converter for a file type), and a file's name is no pattern.
    arguments.insert(arguments.begin(), {"-c", "core.fsmonitor=false", "-c",
                                         "safe.bareRepository=explicit", "--literal-pathspecs"});
    // We look for English phrases in git's messages. A diff never fetches: a partial clone would
    // otherwise start a transport, and with it a program the repository names, for a missing
    // blob. An empty list of allowed protocols outranks every protocol setting of the repository.
    auto output = os::run_process(
        {*git,
         std::move(arguments),
         folder,
         {"LANGUAGE=en", "GIT_NO_LAZY_FETCH=1", "GIT_ALLOW_PROTOCOL=", "GIT_TERMINAL_PROMPT=0"}},
        git_time_limit);
    if (!output)
        return git_error(output.error());
    if (output->timed_out)
        return git_error(fmt::format("Git gave no answer within {} seconds and was stopped.",
                                     git_time_limit.count()));
    return std::move(*output);
}

GitResult<Path> repository_root(const Path& folder) {
    auto output = run_git({"rev-parse", "--show-toplevel"}, folder);
    if (!output)
        return fail(output.error());
    std::string& top = output->standard_output;
    if (top.ends_with('\n'))
        top.pop_back();
    const auto root = os::canonicalize_path(top);
    if (output->exit_code != 0 || !root)
        return fail(GitDiffResult{GitDiffResult::NotGitRepo});
    return *root;
}

/// Settings that switch off every filter the repository names: a filter runs a program of the
/// repository's choosing on the file being compared.
GitResult<std::vector<std::string>> without_filters(const Path& root) {
    const auto output =
        run_git({"config", "--name-only", "--get-regexp", R"(^filter\..+\.)"}, root);
    if (!output)
        return fail(output.error());
    std::set<std::string> drivers;
    std::istringstream names(output->standard_output);
    for (std::string name; std::getline(names, name);)
        drivers.insert(name.substr(0, name.rfind('.')));
    std::vector<std::string> settings;
    for (const std::string& driver : drivers)
        for (const char* setting : {".clean=", ".smudge=", ".process=", ".required=false"})
            settings.insert(settings.end(), {"-c", driver + setting});
    return settings;
}

/// Empty also when there is no commit to compare with.
GitResult<std::string> run_git_diff(std::vector<std::string> settings, const std::string& base,
                                    const Path& file, const Path& root) {
    settings.insert(settings.end(),
                    {"diff", "--no-color", "--no-ext-diff", "--no-textconv", base, "--", file});
    const auto output = run_git(std::move(settings), root);
    if (!output)
        return fail(output.error());
    if (output->exit_code == 0 || output->exit_code == 1)
        return os::to_valid_utf8(output->standard_output);

    const std::string message(os::trim(os::to_valid_utf8(output->standard_error)));
    const std::string lower = os::ascii_lower(message);
    if (os::contains(lower, "unknown revision") || os::contains(lower, "bad revision"))
        return "";
    return git_error(message);
}

} // namespace

NLOHMANN_JSON_SERIALIZE_ENUM(GitDiffResult::Status,
                             {{GitDiffResult::Status::Ok, "ok"},
                              {GitDiffResult::Status::NoChanges, "no_changes"},
                              {GitDiffResult::Status::NotGitRepo, "not_git_repo"},
                              {GitDiffResult::Status::GitMissing, "git_missing"},
                              {GitDiffResult::Status::Error, "error"}})

void to_json(Json& json, const GitDiffResult& result) {
    json = {{"status", result.status}};
    if (result.status == GitDiffResult::Ok)
        json["diff"] = result.text;
    if (result.status == GitDiffResult::Error)
        json["message"] = result.text;
}

GitDiffResult git_diff_current(const std::string& path) {
    const auto file = os::canonicalize_path(os::text_path(path));
    if (!file)
        return {GitDiffResult::Error, "Could not resolve path: " + file.error()};
    if (!file->has_relative_path())
        return {GitDiffResult::Error, "File has no parent directory"};
    const auto root = repository_root(file->parent_path());
    if (!root)
        return root.error();
    if (!os::is_inside(*file, *root))
        return {GitDiffResult::Error, "File is outside the resolved repo root"};

    const auto settings = without_filters(*root);
    if (!settings)
        return settings.error();
    for (const char* base : {"HEAD", "--cached"}) {
        const auto diff = run_git_diff(*settings, base, file->lexically_relative(*root), *root);
        if (!diff)
            return diff.error();
        if (!os::trim(*diff).empty())
            return {GitDiffResult::Ok, *diff};
    }
    return {GitDiffResult::NoChanges};
}

} // namespace ondrel
