#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcshell {

// Finds, verifies and reads the pages of one logical Ogg stream in a buffer in
// place, and joins their lacing segments into packets. Only version-0 pages
// with a correct checksum count; the stream is the one of the first valid page
// (other serial numbers are skipped); beginning-of-stream flags and sequence
// numbers are not looked at. The buffer is not owned and never copied; packet
// bytes go into two vectors that alternate and keep their capacity.
class OggPageReader {
public:
    OggPageReader(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) {}

    // Loads the next valid page of the stream; false when no complete valid
    // page remains. A page cut off by the end of the buffer ends the search.
    bool nextPage();

    // The next complete packet into `packet`; false at the end of the stream
    // (an unfinished packet there is dropped).
    bool nextPacket(std::vector<std::uint8_t>& packet);

    // Facts about the packet `nextPacket` just returned: the page's granule
    // when the packet ended with the page's last lacing value, else -1; and
    // whether it also ends the stream.
    std::int64_t packetGranule() const { return endsPage() ? granule_ : -1; }
    bool packetEndsStream() const { return endsPage() && endOfStream_; }

    // The granule of the last page of the stream that carries one, or -1. The
    // caller rewinds afterwards.
    std::int64_t lastGranule();

    // Back to the first page of the same stream; the serial stays latched.
    void rewind();

private:
    bool endsPage() const { return pageLoaded_ && segmentIndex_ == segments_.size(); }

    const std::uint8_t* data_;
    std::uint64_t size_;
    std::uint64_t nextPageOffset_ = 0;
    std::uint64_t bodyOffset_ = 0;
    std::uint64_t segmentIndex_ = 0;
    std::vector<std::uint8_t> segments_;
    std::vector<std::uint8_t> packetBuffer_;
    bool pageLoaded_ = false;
    bool continued_ = false;
    bool endOfStream_ = false;
    bool serialLatched_ = false;
    bool skipping_ = false;
    std::uint32_t serial_ = 0;
    std::int64_t granule_ = -1;
};

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, most significant bit
// first, initial value 0, no final inversion. `oggPageCrc` covers a whole page
// of `size` (at least 26) bytes with its checksum field taken as zero.
std::uint32_t oggCrcUpdate(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
std::uint32_t oggPageCrc(const std::uint8_t* page, std::size_t size);

}  // namespace pcshell
