// Pack archive reader over arbitrary bytes, with the default settings.
//
// Input: the first byte picks the form of the rest.
//   even: the rest is the archive file as it is. Random bytes rarely pass the
//         index tag, so this form mostly exercises the header and bounds checks.
//   odd:  byte 1 picks the version (bit 0: 1 or 2), bytes 2-5 the entry count
//         and bytes 6-9 the index length (both little-endian); then the plain
//         index and, after it, the entry data. The harness encrypts the index
//         and adds a valid tag, so the index parser and the entry reader see
//         whatever the fuzzer makes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "assets/pack/pack_archive.h"
#include "assets/source/asset_source.h"
#include "testing/fixtures/pack_writer.h"

namespace {

constexpr std::size_t kMaxEntriesRead = 64;

std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::string sealedArchive(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return {};
    qv::testing::PackHeader header = qv::testing::PackWriter(std::uint32_t(data[0] & 1) + 1).header;
    header.entryCount = readU32(data + 1);
    std::size_t indexLength = readU32(data + 5);
    data += 9;
    size -= 9;
    if (indexLength > size) indexLength = size;
    const std::string_view index(reinterpret_cast<const char*>(data), indexLength);
    const std::string_view entryData(reinterpret_cast<const char*>(data + indexLength), size - indexLength);
    return qv::testing::sealPack(header, entryData, index);
}

// The reader opens archives by path, so each input goes through a file that
// lives only while the input runs.
const std::string& scratchFile() {
    static const std::string path = "/tmp/qv_pack_archive_fuzz_" + std::to_string(::getpid()) + ".pak";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes = (data[0] & 1) == 0 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                                 : sealedArchive(data + 1, size - 1);
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    try {
        const auto archive = qv::core::PackArchive::open(scratchFile(), qv::core::PackSettings{});
        std::size_t read = 0;
        for (const auto& [name, entry] : archive->entries()) {
            if (++read > kMaxEntriesRead) break;
            try {
                archive->readEntry(entry, name);
            } catch (const qv::core::AssetError&) {
            }
        }
    } catch (const qv::core::AssetError&) {
    }
    std::remove(scratchFile().c_str());
    return 0;
}
