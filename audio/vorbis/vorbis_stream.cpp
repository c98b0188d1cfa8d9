#include "audio/vorbis/vorbis_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "audio/vorbis/decoder.h"
#include "audio/vorbis/ogg_page_reader.h"

namespace pcshell {
namespace {

constexpr int kHeaderPackets = 3;
constexpr std::uint8_t kHeaderTypes[kHeaderPackets] = {1, 3, 5};  // identification, comment, setup
constexpr std::int64_t kSeekStepFrames = 4096;

}  // namespace

VorbisStream::VorbisStream() : decoder_(std::make_unique<VorbisDecoder>()) {}

VorbisStream::~VorbisStream() = default;

bool VorbisStream::open(std::shared_ptr<const std::string> data, std::string* error) {
    data_ = std::move(data);
    reader_.reset();
    decoder_ = std::make_unique<VorbisDecoder>();
    opened_ = false;
    channels_ = 0;
    sampleRate_ = 0;
    totalFrames_ = -1;
    std::string failure;
    bool ok = false;
    if (data_ && !data_->empty()) ok = readHeaders(failure);
    if (!ok) {
        reader_.reset();
        if (error != nullptr) *error = failure.empty() ? "Vorbis açılamadı" : failure;
    }
    opened_ = ok;
    return ok;
}

bool VorbisStream::readHeaders(std::string& error) {
    reader_ = std::make_unique<OggPageReader>(reinterpret_cast<const std::uint8_t*>(data_->data()), data_->size());
    for (int i = 0; i < kHeaderPackets; ++i) {
        if (!reader_->nextPacket(packet_)) {
            error = "Vorbis başlığı eksik";
            return false;
        }
        if (!checkVorbisHeader(packet_, kHeaderTypes[i], error)) return false;
        VorbisBitReader bits(packet_.data(), packet_.size());
        bits.read(32);  // the 7 framing bytes
        bits.read(24);
        if (i == 0 && !parseIdentification(*decoder_, bits, error)) return false;
        if (i == 2 && !parseSetup(*decoder_, bits, error)) return false;
    }
    channels_ = decoder_->channels;
    sampleRate_ = decoder_->sampleRate;
    totalFrames_ = reader_->lastGranule();
    opened_ = true;
    rewind();
    return true;
}

void VorbisStream::rewind() {
    if (reader_) {
        reader_->rewind();
        for (int i = 0; i < kHeaderPackets; ++i) {
            if (!reader_->nextPacket(packet_)) break;
        }
    }
    decoder_->resetOverlap();
    granuleOffset_ = 0;
    decodedFrames_ = 0;
    position_ = 0;
    chunkEnd_ = 0;
    granuleSynced_ = false;
    ended_ = false;
    pending_.clear();
    chunk_.clear();
    chunkCursor_ = 0;
}

std::int64_t VorbisStream::chunkFrames() const {
    return static_cast<std::int64_t>(chunk_.size()) / channels_;
}

bool VorbisStream::decodeNextChunk() {
    if (ended_ || !opened_) return false;
    const auto channels = static_cast<std::size_t>(channels_);
    while (reader_->nextPacket(packet_)) {
        const std::int64_t granule = reader_->packetGranule();
        const bool last = reader_->packetEndsStream();
        const std::int32_t frames = decodePacket(*decoder_, packet_.data(), packet_.size());
        if (frames < 0) continue;
        decodedFrames_ += decoder_->completedFrames;
        const auto pcm = decoder_->packetPcm.begin();
        const std::size_t samples = static_cast<std::size_t>(frames) * channels;

        if (granuleSynced_) {
            chunk_.assign(pcm, pcm + static_cast<std::ptrdiff_t>(samples));
        } else {
            pending_.insert(pending_.end(), pcm, pcm + static_cast<std::ptrdiff_t>(samples));
            if (granule == -1) continue;
            granuleSynced_ = true;
            // The first page with a granule tells how the stream lines up with
            // it. Fewer frames than completed: the encoder's start padding is
            // dropped from the front, unless this page is also the last, where
            // the surplus lies at the end and the end limit below cuts it.
            const bool lastPage = last || granule == totalFrames_;
            if (granule < decodedFrames_) {
                if (!lastPage) {
                    const std::size_t drop = static_cast<std::size_t>(
                        std::min<std::int64_t>(decodedFrames_ - granule, static_cast<std::int64_t>(pending_.size() / channels)));
                    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(drop * channels));
                }
                decodedFrames_ = granule;
            } else {
                granuleOffset_ = granule - decodedFrames_;
            }
            chunk_.swap(pending_);
            pending_.clear();
        }

        chunkCursor_ = 0;
        std::int64_t limit = std::numeric_limits<std::int64_t>::max();
        if (last && granule >= 0) limit = granule - granuleOffset_;
        if (totalFrames_ >= 0) limit = std::min(limit, totalFrames_ - granuleOffset_);
        if (chunkEnd_ + chunkFrames() > limit) {
            chunk_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, limit - chunkEnd_)) * channels);
        }
        chunkEnd_ += chunkFrames();
        if (!chunk_.empty()) return true;
        if (last) {
            ended_ = true;
            return false;
        }
    }

    packet_.clear();
    ended_ = true;
    if (granuleSynced_ || pending_.empty()) return false;
    // No page of the file carried a granule: everything decoded is the sound.
    granuleSynced_ = true;
    chunk_.swap(pending_);
    pending_.clear();
    chunkCursor_ = 0;
    chunkEnd_ += chunkFrames();
    return true;
}

std::int64_t VorbisStream::readFrames(std::int16_t* out, std::int64_t maxFrames) {
    std::int64_t copied = 0;
    while (copied < maxFrames) {
        const std::int64_t available = opened_ ? chunkFrames() - chunkCursor_ : 0;
        if (available > 0) {
            const std::int64_t n = std::min(maxFrames - copied, available);
            std::memcpy(out + copied * channels_, chunk_.data() + chunkCursor_ * channels_,
                        static_cast<std::size_t>(n * channels_) * sizeof(std::int16_t));
            chunkCursor_ += n;
            position_ += n;
            copied += n;
        } else {
            chunk_.clear();
            chunkCursor_ = 0;
            if (!decodeNextChunk()) break;
        }
    }
    return copied;
}

bool VorbisStream::seekFrames(std::int64_t target) {
    if (!opened_) return false;
    rewind();
    if (position_ >= target) return true;
    std::vector<std::int16_t> scratch(static_cast<std::size_t>(kSeekStepFrames * channels_));
    while (position_ < target) {
        if (readFrames(scratch.data(), std::min(target - position_, kSeekStepFrames)) == 0) return false;
    }
    return true;
}

}  // namespace pcshell
