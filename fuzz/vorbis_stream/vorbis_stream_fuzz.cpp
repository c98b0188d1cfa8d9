// Opens arbitrary bytes as an Ogg Vorbis file and decodes it to the end. A
// file that opens must stay within its announced length, decode the same
// frames again after a rewind, and land exactly where a seek asks inside it.
// Page checksums are put right before decoding, so that mutated packets
// reach the Vorbis layer instead of being skipped as damaged pages (the
// tests cover damaged pages).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/vorbis/ogg_page_reader.h"
#include "audio/vorbis/vorbis_stream.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

std::vector<std::int16_t> decodeAll(pcshell::VorbisStream& stream, std::int64_t step) {
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(step * stream.channels()));
    for (;;) {
        const std::int64_t got = stream.readFrames(buffer.data(), step);
        check(got >= 0 && got <= step);
        all.insert(all.end(), buffer.begin(), buffer.begin() + got * stream.channels());
        if (got < step) break;
    }
    return all;
}

std::string withValidChecksums(const std::uint8_t* data, std::size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    auto* bytes = reinterpret_cast<std::uint8_t*>(file.data());
    for (std::size_t at = file.find("OggS"); at != std::string::npos; at = file.find("OggS", at + 1)) {
        if (at + 27 > size || bytes[at + 4] != 0) continue;
        const std::size_t segments = bytes[at + 26];
        if (at + 27 + segments > size) break;
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) length += bytes[at + 27 + i];
        if (at + length > size) break;
        const std::uint32_t crc = pcshell::oggPageCrc(bytes + at, length);
        for (int i = 0; i < 4; ++i) bytes[at + 22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = std::make_shared<const std::string>(withValidChecksums(data, size));
    pcshell::VorbisStream stream;
    std::string error;
    if (!stream.open(file, &error)) {
        check(!error.empty());
        std::int16_t frame[8];
        check(stream.readFrames(frame, 1) == 0);
        return 0;
    }
    check(stream.channels() >= 1 && stream.channels() <= 8);
    const std::vector<std::int16_t> first = decodeAll(stream, 4096);
    const auto frames = static_cast<std::int64_t>(first.size()) / stream.channels();
    check(frames == stream.position());

    check(stream.seekFrames(0));
    check(decodeAll(stream, 1000) == first);
    if (frames > 0) {
        check(stream.seekFrames(frames / 2));
        check(stream.position() == frames / 2);
    }
    check(!stream.seekFrames(frames + 1));
    return 0;
}
