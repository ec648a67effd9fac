#pragma once

#include <cstdlib>
#include <fstream>
#include <map>

#include <gmock/gmock.h>

#include "os/environment.h"
#include "os/file.h"
#include "os/folder.h"

namespace ondrel {

/// A test with a folder of its own, which also stands in for the user's data folders.
class Sandbox : public testing::Test {
protected:
    Sandbox() { set_variable("LOCALAPPDATA", root / "local"); }

    ~Sandbox() override {
        for (const auto& [name, value] : m_saved_variables)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

    void set_variable(const std::string& name, const std::string& value) {
        m_saved_variables.emplace(name, os::environment_variable(name.c_str()));
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::string at(const Path& name) const { return root / name; }

    /// Returns the file's path.
    std::string write(const Path& name, std::string_view content = "text") const {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << content;
        return at(name);
    }

    std::string read(const Path& name) const { return os::read_file(root / name).value(); }

private:
    os::TemporaryFolder m_folder = os::TemporaryFolder::create("ondrel-test-").value();
    std::map<std::string, std::optional<std::string>> m_saved_variables;

protected:
    const Path root = std::filesystem::canonical(m_folder.path());
};

} // namespace ondrel
