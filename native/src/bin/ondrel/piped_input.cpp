#include "bin/ondrel/piped_input.h"

#include <array>

#include <fmt/core.h>

#include "bin/ondrel/piped_text.h"
#include "bin/ondrel/report.h"
#include "commands/document/hand_off.h"
#include "os/file.h"
#include "os/folder.h"
#include "os/uuid.h"

namespace ondrel::launcher {
namespace {

constexpr std::size_t mebibyte = 1'048'576;
constexpr std::size_t size_limit = 50 * mebibyte;
constexpr std::size_t large_input = 2 * mebibyte;

Result<std::string> read_standard_input() {
    const os::Descriptor source = os::standard_input();
    std::string input;
    input.reserve(65'536);
    std::array<char, 8192> chunk{};
    while (true) {
        const auto count = source.read(chunk);
        if (!count)
            return fail("read stdin: " + count.error());
        if (*count == 0)
            return input;
        if (input.size() + *count > size_limit)
            return fail(fmt::format("input exceeds {} MB limit", size_limit / mebibyte));
        input.append(chunk.data(), *count);
    }
}

Result<Path> write_hand_off_file(const PipedText& text) {
    const auto folder = stdin_temp_dir();
    if (!folder)
        return fail("LOCALAPPDATA not set");
    if (const auto created = os::create_private_folders(*folder); !created)
        return fail("create stdin dir: " + created.error());

    const Path path = *folder / (os::new_uuid_string() + ".md");
    const auto written = os::create_private_file(path).and_then([&](const os::Descriptor& file) {
        return write_utf8(text, [&](std::string_view piece) { return file.write(piece); });
    });
    if (!written) {
        os::remove_file(path);
        return fail("write temp file: " + written.error());
    }
    return path;
}

} // namespace

Result<Path> hand_off_piped_input() {
    const auto input = read_standard_input();
    if (!input)
        return fail(input.error());
    const auto text = check_piped_input(*input);
    if (!text)
        return fail(text.error());
    if (input->size() >= large_input)
        report(fmt::format("large piped input ({:.1f} MB) — rendering may take a moment.",
                           static_cast<double>(input->size()) / mebibyte));
    return write_hand_off_file(*text);
}

} // namespace ondrel::launcher
