#include <gtest/gtest.h>

#include "decode_piped_input.h"

namespace ondrel::launcher {
namespace {

using namespace std::string_literals;

TEST(PipedText, BecomesUtf8WithoutItsMark) {
    const std::string late_nul = std::string(8192, 'a') + '\0';
    const std::map<std::string, std::string> cases{
        {"", ""},
        {"\xFF\xFE", ""},
        {"\uFEFFé", "é"},
        {"\uFEFF\uFEFFa", "\uFEFFa"},
        {"\xFF\xFEh\0\x3D\xD8\x00\xDE"s, "h😀"},
        {"\xFE\xFF\0h\0\xE9"s, "hé"},
        {"\xFF\xFE\xFF\xFEh\0"s, "h"},
        {"\xFF\xFE\xFE\xFF\0h"s, "h"},
        {"\xFF\xFE\uFEFFé", "é"},
        {late_nul, late_nul},
    };
    for (const auto& [input, text] : cases)
        EXPECT_EQ(decode_piped_input(input), text);
}

TEST(PipedText, IsRefusedWhenBinaryOrWronglyEncoded) {
    const std::map<std::string, std::string> cases{
        {std::string(8191, 'a') + '\0', "input appears to be binary (null byte in first 8 KB)"},
        {"\xFF\xFE\xEF\xBB\xBF\0\0"s, "input appears to be binary (null byte in first 8 KB)"},
        {"\xFE\xFF\0h\0\0"s, "input appears to be binary (null byte in first 8 KB)"},
        {"caf\xE9", "input is not valid UTF-8"},
        {"\xFF\xFEh", "input is not valid UTF-16LE"},
        {"\xFF\xFE\x00\xDC\x00\xDC"s, "input is not valid UTF-16LE"},
        {"\xFE\xFF\xD8\x00\x00h"s, "input is not valid UTF-16BE"},
        {"\xFE\xFF\uFEFF\xFF", "input is not valid UTF-16BE"},
    };
    for (const auto& [input, error] : cases)
        EXPECT_EQ(decode_piped_input(input).error(), error);
}

} // namespace
} // namespace ondrel::launcher
