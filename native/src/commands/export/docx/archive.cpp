#include "commands/export/docx/archive.h"

#include <memory>

#include <zip.h>

namespace ondrel::docx {
namespace {

using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;
using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

constexpr zip_uint32_t compression_level = 6;
constexpr zip_uint16_t first_of_january_1980 = 1U << 5U | 1U;

bool add_entry(zip_t* archive, const ArchiveEntry& entry) {
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t added = source ? zip_file_add(archive, entry.name.c_str(), source, 0) : -1;
    if (added < 0) {
        zip_source_free(source);
        return false;
    }
    const auto index = static_cast<zip_uint64_t>(added);
    return zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, compression_level) == 0 &&
           zip_file_set_dostime(archive, index, 0, first_of_january_1980, 0) == 0;
}

Result<std::string> read_back(zip_source_t* buffer) {
    zip_stat_t status{};
    if (zip_source_stat(buffer, &status) != 0 || zip_source_open(buffer) != 0)
        return fail(zip_error_strerror(zip_source_error(buffer)));
    std::string bytes(status.size, '\0');
    const zip_int64_t count = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (count != std::ssize(bytes))
        return fail(zip_error_strerror(zip_source_error(buffer)));
    return bytes;
}

} // namespace

Result<std::string> build_archive(std::span<const ArchiveEntry> entries) {
    const Source buffer(zip_source_buffer_create(nullptr, 0, 0, nullptr), zip_source_free);
    Archive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr), zip_discard);
    if (!archive)
        return fail("could not start the archive");
    // The archive takes one reference to the buffer; we need ours to read it afterwards.
    zip_source_keep(buffer.get());

    for (const ArchiveEntry& entry : entries) {
        if (!add_entry(archive.get(), entry))
            return fail(std::string(zip_strerror(archive.get())));
    }
    if (zip_close(archive.get()) != 0)
        return fail(std::string(zip_strerror(archive.get())));
    // Closing has freed it.
    std::ignore = archive.release();
    return read_back(buffer.get());
}

} // namespace ondrel::docx
