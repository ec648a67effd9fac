// A Word payload is read as the page sent it, or refused with an exception that the call binder
// turns into an error; whatever is read, the writer takes.

#include <cstdint>

#include "commands/export/docx/package.h"
#include "commands/export/docx/payload.h"
#include "require.h"

namespace ondrel::fuzz {
namespace {

constexpr std::array<std::string_view, 7> block_types{
    "paragraph", "heading", "list", "blockquote", "code", "table", "hr",
};

bool keeps_block(const docx::Block& block, const InputJson& sent) {
    if (sent.at("type") != std::string(block_types.at(block.index())))
        return false;
    if (const auto* heading = std::get_if<docx::Heading>(&block))
        return sent.at("level") == heading->level;
    if (const auto* code = std::get_if<docx::Code>(&block))
        return sent.at("lang") == code->lang && sent.at("text") == code->text;
    return true;
}

bool keeps_image(const docx::Image& image, const InputJson& sent) {
    const auto& bytes = sent.at("bytes");
    return image.bytes.size() == bytes.size() &&
           std::ranges::equal(image.bytes, bytes,
                              [](char byte, const InputJson& number) {
                                  return number == static_cast<unsigned char>(byte);
                              }) &&
           sent.at("ext") == image.ext && sent.at("pxWidth") == image.px_width &&
           sent.at("pxHeight") == image.px_height;
}

bool keeps_payload(const docx::Payload& payload, const InputJson& sent) {
    const auto& blocks = sent.at("blocks");
    const auto& images = sent.at("images");
    return payload.blocks.size() == blocks.size() &&
           std::ranges::equal(payload.blocks, blocks, keeps_block) &&
           payload.images.size() == images.size() &&
           std::ranges::equal(payload.images, images, keeps_image) &&
           sent.at("hyperlinks") == payload.hyperlinks &&
           sent.at("suggestedName") == payload.suggested_name;
}

} // namespace
} // namespace ondrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel;
    const auto sent = parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!sent)
        return 0;
    docx::Payload payload;
    try {
        payload = read_json<docx::Payload>(*sent);
    } catch (const std::exception&) {
        return 0;
    }
    fuzz::require(fuzz::keeps_payload(payload, *sent), "the payload is not the one sent");
    std::ignore = docx::build_docx_package(payload);
    return 0;
}
