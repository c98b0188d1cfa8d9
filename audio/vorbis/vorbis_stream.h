#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pcshell {

class OggPageReader;
struct VorbisDecoder;

// Decodes a whole Ogg Vorbis file held in memory into interleaved signed
// 16-bit frames (Vorbis channel order). `open` reports a failure with one
// Turkish text; afterwards damaged audio is skipped or decodes as silence and
// nothing is reported. The length is the file's last granule position; output
// is trimmed at both ends by granule positions; seeking decodes from the start.
//
// Not synchronised: one caller at a time (a track's lock, a loader thread).
class VorbisStream {
public:
    VorbisStream();
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // Keeps `data` (also on failure). On success the format and
    // `totalFrames` are valid and reading starts with the first frame.
    bool open(std::shared_ptr<const std::string> data, std::string* error = nullptr);

    // Copies up to `maxFrames` frames; fewer only at the end, then 0.
    std::int64_t readFrames(std::int16_t* out, std::int64_t maxFrames);

    // True when the position equals `target` afterwards; a target past the end
    // leaves the position at the end. 0 or below rewinds.
    bool seekFrames(std::int64_t target);

    // Back to the first frame.
    void rewind();

    bool opened() const { return opened_; }
    std::int32_t channels() const { return channels_; }
    std::int32_t sampleRate() const { return sampleRate_; }
    // The last granule position of the file, -1 when none.
    std::int64_t totalFrames() const { return totalFrames_; }
    // Frames delivered by readFrames since the last rewind.
    std::int64_t position() const { return position_; }

private:
    bool readHeaders(std::string& error);
    bool decodeNextChunk();
    std::int64_t chunkFrames() const;

    std::shared_ptr<const std::string> data_;
    std::unique_ptr<OggPageReader> reader_;
    std::unique_ptr<VorbisDecoder> decoder_;
    bool opened_ = false;
    bool ended_ = false;
    std::int32_t channels_ = 0;
    std::int32_t sampleRate_ = 0;
    std::int64_t totalFrames_ = -1;
    std::int64_t chunkEnd_ = 0;
    std::int64_t position_ = 0;
    std::int64_t decodedFrames_ = 0;
    std::int64_t granuleOffset_ = 0;
    bool granuleSynced_ = false;
    std::vector<std::int16_t> pending_;
    std::vector<std::uint8_t> packet_;
    std::vector<std::int16_t> chunk_;
    std::int64_t chunkCursor_ = 0;
};

}  // namespace pcshell
