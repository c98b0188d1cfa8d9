#include "audio/vorbis/ogg_page_reader.h"

#include <array>
#include <cstring>

namespace pcshell {
namespace {

constexpr std::uint64_t kHeaderSize = 27;
constexpr std::uint8_t kContinued = 0x01;
constexpr std::uint8_t kEndOfStream = 0x04;
constexpr std::size_t kChecksumOffset = 22;
constexpr std::size_t kSegmentCountOffset = 26;

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::int64_t readLe64(const std::uint8_t* p) {
    return static_cast<std::int64_t>(std::uint64_t{readLe32(p)} | std::uint64_t{readLe32(p + 4)} << 32);
}

}  // namespace

std::uint32_t oggCrcUpdate(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

std::uint32_t oggPageCrc(const std::uint8_t* page, std::size_t size) {
    static constexpr std::uint8_t kZeros[4] = {0, 0, 0, 0};
    std::uint32_t crc = oggCrcUpdate(0, page, kChecksumOffset);
    crc = oggCrcUpdate(crc, kZeros, 4);
    return oggCrcUpdate(crc, page + kChecksumOffset + 4, size - kChecksumOffset - 4);
}

bool OggPageReader::nextPage() {
    pageLoaded_ = false;
    while (nextPageOffset_ + kHeaderSize <= size_) {
        const std::uint8_t* page = data_ + nextPageOffset_;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
            ++nextPageOffset_;
            continue;
        }
        const std::uint64_t segmentCount = page[kSegmentCountOffset];
        if (nextPageOffset_ + kHeaderSize + segmentCount > size_) return false;
        std::uint64_t bodySize = 0;
        for (std::uint64_t i = 0; i < segmentCount; ++i) bodySize += page[kHeaderSize + i];
        const std::uint64_t pageSize = kHeaderSize + segmentCount + bodySize;
        if (nextPageOffset_ + pageSize > size_) return false;
        if (oggPageCrc(page, static_cast<std::size_t>(pageSize)) != readLe32(page + kChecksumOffset)) {
            ++nextPageOffset_;
            continue;
        }
        const std::uint32_t serial = readLe32(page + 14);
        if (!serialLatched_) {
            serial_ = serial;
            serialLatched_ = true;
        }
        if (serial != serial_) {
            nextPageOffset_ += pageSize;
            continue;
        }
        continued_ = (page[5] & kContinued) != 0;
        endOfStream_ = (page[5] & kEndOfStream) != 0;
        granule_ = readLe64(page + 6);
        segments_.assign(page + kHeaderSize, page + kHeaderSize + segmentCount);
        segmentIndex_ = 0;
        pageLoaded_ = true;
        bodyOffset_ = nextPageOffset_ + kHeaderSize + segmentCount;
        nextPageOffset_ += pageSize;
        return true;
    }
    return false;
}

bool OggPageReader::nextPacket(std::vector<std::uint8_t>& packet) {
    packet.swap(packetBuffer_);
    packetBuffer_.clear();
    packet.clear();
    for (;;) {
        if (!pageLoaded_ || segmentIndex_ >= segments_.size()) {
            if (!nextPage()) {
                packet.clear();
                return false;
            }
            if (!continued_ && !packet.empty()) {
                // The page that should have finished this packet is lost: a
                // packet spliced from two others would decode to noise.
                packet.clear();
            }
            skipping_ = continued_ && packet.empty();
        }
        while (segmentIndex_ < segments_.size()) {
            const std::uint8_t lacing = segments_[segmentIndex_++];
            if (!skipping_) packet.insert(packet.end(), data_ + bodyOffset_, data_ + bodyOffset_ + lacing);
            bodyOffset_ += lacing;
            if (lacing < 255) {
                if (!skipping_) return true;
                skipping_ = false;
            }
        }
        if (endOfStream_) {
            packet.clear();
            return false;
        }
    }
}

std::int64_t OggPageReader::lastGranule() {
    const std::uint64_t resume = nextPageOffset_;
    nextPageOffset_ = 0;
    std::int64_t result = -1;
    while (nextPage()) {
        if (granule_ != -1) result = granule_;
    }
    nextPageOffset_ = resume;
    segmentIndex_ = segments_.size();
    return result;
}

void OggPageReader::rewind() {
    nextPageOffset_ = 0;
    segmentIndex_ = segments_.size();
    pageLoaded_ = false;
    skipping_ = false;
    packetBuffer_.clear();
}

}  // namespace pcshell
