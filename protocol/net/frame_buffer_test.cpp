#include "protocol/net/frame_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors/protocol_error.h"
#include "testing/peer/server_codec.h"
#include "testing/support/seeds.h"

namespace qv::core::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using qv::testing::ServerCodec;

// The fuzz target's input: a mode byte, then the stream.
void seed(const char* name, std::uint8_t mode, const Bytes& stream) {
    std::string bytes(1, static_cast<char>(mode));
    bytes.append(stream.begin(), stream.end());
    qv::testing::writeSeed("packet_reader", name, bytes);
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Whatever the chunking of the stream, the same payloads come out.
TEST(FrameBuffer, ChunkBoundariesDoNotMatter) {
    const Bytes first{0x2B, 1, 2, 3};
    const Bytes second(300, 0x42);
    const Bytes stream = concat({ServerCodec::wrapFrame(first), ServerCodec::wrapFrame(second)});
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
        FrameBuffer buffer;
        std::vector<Bytes> out;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            buffer.append(stream.data() + at, std::min(chunk, stream.size() - at));
            Bytes payload;
            while (buffer.cut(payload, 32767)) out.push_back(payload);
        }
        ASSERT_EQ(out.size(), 2u) << chunk;
        EXPECT_EQ(out[0], first);
        EXPECT_EQ(out[1], second);
        EXPECT_TRUE(buffer.empty());
    }
    seed("two-frames-bytewise", 0x00, stream);
    seed("two-frames-chunked", 0x1C, stream);
}

TEST(FrameBuffer, ManyFramesInOneAppend) {
    Bytes stream;
    for (int i = 0; i < 1000; ++i) {
        const Bytes frame = ServerCodec::wrapFrame(Bytes(100, static_cast<std::uint8_t>(i)));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    FrameBuffer buffer;
    buffer.append(stream.data(), stream.size());
    Bytes payload;
    int count = 0;
    while (buffer.cut(payload, 32767)) {
        ASSERT_EQ(payload[0], static_cast<std::uint8_t>(count));
        ++count;
    }
    EXPECT_EQ(count, 1000);
}

TEST(FrameBuffer, SeedsForTheTransforms) {
    ServerCodec::Options options;
    ServerCodec ciphered(options);
    ciphered.enableCipher(0x0101010101010101ull * 0x01);
    seed("ciphered", 0x01, concat({ciphered.frame({0x2B, 4, 0, 'a', 'b', 'c', 'd'}), ciphered.frame({0x06})}));

    options.openQv = false;
    options.rc4FirstReply = true;
    ServerCodec sarvel(options);
    seed("rc4-first", 0x02, concat({sarvel.frame({0x01, 3, 'x', 'y', 'z'}), sarvel.frame({0x02, 0x10})}));

    seed("bad-end", 0x00, {0xAA, 0x55, 0x01, 0x00, 0x2B, 0x55, 0xAB});
    seed("texts", 0x00, ServerCodec::wrapFrame({0x10, 0x03, 2, 'h', 'i', 0x04, 0x01, 0x00, 'Q', 0x06}));
}

}  // namespace
}  // namespace qv::core::net
