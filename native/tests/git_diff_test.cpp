#include "host.h"
#include "os/environment.h"
#include "os/process.h"

namespace ondrel {
namespace {

using namespace testing;

struct GitDiff : Host {
    GitDiff() {
        set_variable("GIT_CONFIG_GLOBAL", write("config", "[user]\nname=T\nemail=t@example.org"));
        set_variable("GIT_CONFIG_NOSYSTEM", "1");
        set_variable("GIT_CEILING_DIRECTORIES", root);
        write("repo/docs/a.md", "one\n");
        git({"init"});
    }

    void git(std::vector<std::string> arguments) {
        const auto output =
            os::run_process({os::find_program("git").value(), std::move(arguments), at("repo")});
        ASSERT_EQ(output->exit_code, 0) << output->standard_error;
    }

    void commit() {
        git({"add", "."});
        git({"commit", "-m", "All"});
    }

    /// The diff if there is one, else the status.
    std::string diff(const std::string& name = "repo/docs/a.md") {
        const Json result = call("git_diff_current", {{"path", at(name)}});
        return result.value("diff", result.value("status", ""));
    }
};

TEST_F(GitDiff, FollowsAFileFromUntrackedToChanged) {
    EXPECT_EQ(diff(), "no_changes");
    git({"add", "."});
    EXPECT_THAT(diff(), EndsWith("+one\n"));
    commit();
    EXPECT_EQ(diff(), "no_changes");
    write("repo/docs/a.md", "two\n");
    EXPECT_THAT(diff(), EndsWith("-one\n+two\n"));
    git({"add", "."});
    EXPECT_THAT(diff(), EndsWith("-one\n+two\n"));
}

TEST_F(GitDiff, SaysWhyThereIsNoDiff) {
    write("plain/a.md");
    EXPECT_EQ(diff("plain/a.md"), "not_git_repo");
    EXPECT_EQ(call("git_diff_current", {{"path", "<stdin>"}})["message"],
              "Could not resolve path: No such file or directory (os error 2)");
    set_variable("PATH", root);
    EXPECT_EQ(diff(), "git_missing");
}

TEST_F(GitDiff, GivesALargeDiffWhole) {
    commit();
    std::string text;
    for (int line = 0; line < 40'000; ++line)
        text += "line " + std::to_string(line) + "\n";
    write("repo/docs/a.md", text);
    const std::string shown = diff();
    EXPECT_THAT(shown, EndsWith("+line 39999\n"));
    EXPECT_GT(shown.size(), 400'000U);
}

TEST_F(GitDiff, TakesANameLiterally) {
    write("repo/a[1].md");
    write("repo/a1.md");
    commit();
    write("repo/a1.md", "changed");
    EXPECT_EQ(diff("repo/a[1].md"), "no_changes");
}

TEST_F(GitDiff, RunsNoMonitorDiffProgramOrFilterThatAFolderNames) {
    commit();
    write("repo/docs/a.md", "two\n");
    const std::string program = "touch " + at("ran") + "; false";
    git({"config", "core.fsmonitor", program});
    git({"config", "diff.external", program});
    git({"config", "diff.shown.textconv", program});
    git({"config", "filter.Kept.clean", program});
    git({"config", "filter.Kept.process", program});
    git({"config", "filter.Kept.required", "true"});
    write("repo/.gitattributes", "*.md diff=shown filter=Kept");
    EXPECT_THAT(diff(), EndsWith("+two\n"));

    git({"init", "--bare", "embedded"});
    write("repo/embedded/config", "[core]\nbare=false\nworktree=.\nfsmonitor=\"" + program + "\"");
    write("repo/embedded/a.md");
    EXPECT_EQ(diff("repo/embedded/a.md"), "not_git_repo");
    EXPECT_FALSE(std::filesystem::exists(at("ran")));
}

TEST_F(GitDiff, StartsNoTransportForABlobThatAPartialCloneLacks) {
    commit();
    write("repo/docs/a.md", "two\n");
    // The committed "one\n", which the diff needs and a partial clone would fetch.
    std::filesystem::remove(at("repo/.git/objects/56/26abf0f72e58d7a153368ba57db4c673c0e171"));
    git({"config", "core.repositoryformatversion", "1"});
    git({"config", "extensions.partialClone", "origin"});
    git({"config", "remote.origin.promisor", "true"});
    git({"config", "protocol.allow", "always"});
    git({"config", "protocol.file.allow", "always"});
    const std::string program = "touch " + at("ran") + "; false";
    // Either guard alone stops the fetch, so a git that never sees one shows that the other holds.
    const std::string real_git = os::find_program("git").value();
    set_variable("PATH", at("bin") + ":" + os::environment_variable("PATH").value_or(""));
    for (const std::string hidden : {"", "GIT_NO_LAZY_FETCH", "GIT_ALLOW_PROTOCOL"}) {
        write("bin/git", "#!/bin/sh\n" + (hidden.empty() ? "" : "unset " + hidden + "\n") +
                             "exec " + real_git + " \"$@\"\n");
        std::filesystem::permissions(at("bin/git"), std::filesystem::perms::owner_all);
        for (const auto& [url, setting] : {std::pair{"ssh://example.invalid/x", "core.sshCommand"},
                                           {"file:///nowhere", "remote.origin.uploadpack"}}) {
            git({"config", "remote.origin.url", url});
            git({"config", setting, program});
            const Json result = call("git_diff_current", {{"path", at("repo/docs/a.md")}});
            EXPECT_EQ(result["status"], "error") << setting << hidden;
            EXPECT_THAT(result.value("message", ""), HasSubstr("unable to read")) << setting;
            EXPECT_FALSE(std::filesystem::exists(at("ran"))) << setting << " without " << hidden;
        }
    }
}

TEST_F(GitDiff, StopsAGitThatGivesNoAnswer) {
    write("bin/git", "#!/bin/sh\nexec /bin/sleep 300\n");
    std::filesystem::permissions(at("bin/git"), std::filesystem::perms::owner_all);
    set_variable("PATH", at("bin"));
    const Json result = call("git_diff_current", {{"path", at("repo/docs/a.md")}});
    EXPECT_EQ(result, Json({{"status", "error"},
                            {"message", "Git gave no answer within 15 seconds and was stopped."}}));
}

} // namespace
} // namespace ondrel
