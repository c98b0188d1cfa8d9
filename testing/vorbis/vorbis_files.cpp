#include "testing/vorbis/vorbis_files.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

#include "testing/fixtures/ogg_writer.h"

namespace qv::testing {
namespace {

VorbisPacket takePacket(const ogg_packet& op, int blockSize) {
    VorbisPacket packet;
    packet.bytes.assign(reinterpret_cast<const char*>(op.packet), static_cast<std::size_t>(op.bytes));
    packet.granule = op.granulepos;
    packet.blockSize = blockSize;
    packet.endOfStream = op.e_o_s != 0;
    return packet;
}

struct MemoryFile {
    const std::string* bytes;
    std::size_t offset = 0;
};

std::size_t memoryRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, file->bytes->size() - file->offset);
    std::memcpy(out, file->bytes->data() + file->offset, n);
    file->offset += n;
    return size == 0 ? 0 : n / size;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<std::int64_t>(file->offset);
    if (whence == SEEK_END) base = static_cast<std::int64_t>(file->bytes->size());
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(file->bytes->size())) return -1;
    file->offset = static_cast<std::size_t>(target);
    return 0;
}

long memoryTell(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->offset);
}

}  // namespace

EncodedVorbis encodeVorbis(const VorbisSignal& signal) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, signal.channels, signal.sampleRate, signal.quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("libvorbisenc refuses this format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);

    EncodedVorbis encoded;
    encoded.channels = signal.channels;
    encoded.sampleRate = signal.sampleRate;
    ogg_packet identification, commentPacket, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &setup);
    encoded.headers = {takePacket(identification, 0), takePacket(commentPacket, 0), takePacket(setup, 0)};

    std::mt19937 random(signal.seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const std::int64_t clickSpacing = signal.clicksPerSecond > 0 ? signal.sampleRate / signal.clicksPerSecond : 0;
    const std::int64_t clickLength = signal.sampleRate / 500;  // 2 ms

    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&dsp, &op) == 1) {
                encoded.audio.push_back(takePacket(op, static_cast<int>(vorbis_packet_blocksize(&info, &op))));
            }
        }
    };

    constexpr std::int64_t kStep = 1024;
    for (std::int64_t start = 0; start < signal.frames; start += kStep) {
        const std::int64_t n = std::min(kStep, signal.frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t frame = start + i;
            const double t = static_cast<double>(frame) / signal.sampleRate;
            const bool click = clickSpacing > 0 && frame % clickSpacing < clickLength && frame > clickLength;
            for (int c = 0; c < signal.channels; ++c) {
                const double hz = signal.toneHz * (c % 2 == 0 ? 1.0 : 1.5);
                float value = signal.toneLevel * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * t)) +
                              signal.noiseLevel * noise(random);
                if (click) value += 0.6f * noise(random);
                buffer[c][i] = value;
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();

    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return encoded;
}

std::string pageVorbis(const EncodedVorbis& encoded, const VorbisPaging& paging) {
    OggStreamWriter writer(paging.serial);
    writer.addPacket(encoded.headers[0].bytes, paging.headerGranule);
    writer.flush();
    writer.addPacket(encoded.headers[1].bytes, paging.headerGranule);
    writer.addPacket(encoded.headers[2].bytes, paging.headerGranule);
    writer.flush();
    for (std::size_t i = 0; i < encoded.audio.size(); ++i) {
        const VorbisPacket& packet = encoded.audio[i];
        writer.addPacket(packet.bytes, packet.granule);
        const bool last = i + 1 == encoded.audio.size();
        const bool chosen = paging.endPageAfter ? paging.endPageAfter(i) : writer.pendingBytes() >= paging.pageBytes;
        if (last || chosen) writer.flush(last);
    }
    return writer.bytes();
}

std::string makeVorbisFile(const VorbisSignal& signal) {
    return pageVorbis(encodeVorbis(signal));
}

ReferencePcm decodeWithVorbisfile(const std::string& file) {
    MemoryFile source{&file};
    const ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) throw std::runtime_error("ov_open_callbacks failed");
    ReferencePcm pcm;
    const vorbis_info* info = ov_info(&vf, -1);
    pcm.channels = info->channels;
    pcm.sampleRate = static_cast<int>(info->rate);
    char buffer[16384];
    int first = -1;
    for (;;) {
        int section = 0;
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == OV_HOLE) continue;
        if (got <= 0) break;
        if (first < 0) first = section;
        if (section != first) break;  // a chained file: only its first stream
        const std::size_t at = pcm.samples.size();
        pcm.samples.resize(at + static_cast<std::size_t>(got) / 2);
        std::memcpy(pcm.samples.data() + at, buffer, static_cast<std::size_t>(got));
    }
    ov_clear(&vf);
    return pcm;
}

}  // namespace qv::testing
