#include "core/crypto/sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/crypto/hex.h"
#include "core/crypto/sha256_blocks.h"

namespace qv::core {
namespace {

std::string alphabetRun(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = char('a' + i % 26);
    return text;
}

struct Vector {
    std::string message;
    const char* digest;
};

// Digests computed with `openssl dgst -sha256`; the first three are FIPS 180-2's.
std::vector<Vector> vectors() {
    return {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {alphabetRun(55), "595615dbe4f0f407ae397d08b4c2cb870cb9b0e11937416f950c5160acf9c005"},
        {alphabetRun(56), "784f623b787495078e93ff28a25b581df0584055a7e71d8cd90c454716b92f51"},
        {alphabetRun(63), "5ca3e1ef5207490eac01a795e5cc94d59582a5118bf9534665c8668d87aa647c"},
        {alphabetRun(64), "2fcd5a0d60e4c941381fcc4e00a4bf8be422c3ddfafb93c809e8d1e2bfffae8e"},
        {alphabetRun(65), "1b3cd1877ab2f2f19f7be001722554f336cb799df0329de0bb4c118dc6abc06d"},
        {alphabetRun(119), "faef67da856d6fd9c8d12f9ed0a4fefd3cf0ce085ab43e2907418d457e3c354b"},
        {alphabetRun(120), "c9512b08619c19fbb503c7da6b46ef20301e5f7a7a5f43989182398536f5c5c8"},
        {alphabetRun(128), "6c05be2c4268843ae47e68e611277ce62c02153f2f4d2e1e2a1a4b44f766cf74"},
    };
}

std::string finishHex(Sha256& hash) {
    std::uint8_t out[32];
    EXPECT_EQ(hash.finish(out), out);
    return toHex(out, sizeof out);
}

using BlocksFunction = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

// Pads the message by hand so that each compression path is checked on its own.
std::string digestWith(BlocksFunction blocks, const std::string& message) {
    std::vector<std::uint8_t> padded(message.begin(), message.end());
    padded.push_back(0x80);
    while (padded.size() % 64 != 56) padded.push_back(0);
    const std::uint64_t bits = std::uint64_t(message.size()) * 8;
    for (int i = 7; i >= 0; --i) padded.push_back(std::uint8_t(bits >> (8 * i)));
    Sha256 fresh;
    std::uint32_t state[8];
    std::memcpy(state, fresh.state, sizeof state);
    blocks(state, padded.data(), padded.size() / 64);
    std::uint8_t out[32];
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = std::uint8_t(state[i] >> (24 - 8 * j));
    return toHex(out, sizeof out);
}

TEST(Sha256, KnownVectorsInOneUpdate) {
    for (const auto& v : vectors()) {
        Sha256 hash;
        hash.update(v.message.data(), v.message.size());
        EXPECT_EQ(finishHex(hash), v.digest) << "length " << v.message.size();
        EXPECT_EQ(sha256Hex(v.message), v.digest) << "length " << v.message.size();
    }
}

TEST(Sha256, SplitUpdatesGiveTheSameDigest) {
    const std::size_t pieces[] = {1, 3, 63, 64, 65, 200};
    for (const auto& v : vectors()) {
        if (v.message.size() > 10000) continue;
        for (const std::size_t piece : pieces) {
            Sha256 hash;
            for (std::size_t at = 0; at < v.message.size(); at += piece)
                hash.update(v.message.data() + at, std::min(piece, v.message.size() - at));
            EXPECT_EQ(finishHex(hash), v.digest) << "length " << v.message.size() << " piece " << piece;
        }
    }
}

TEST(Sha256, FinishResetsForTheNextMessage) {
    const char* empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    Sha256 hash;
    EXPECT_EQ(finishHex(hash), empty);
    EXPECT_EQ(finishHex(hash), empty);
    hash.update("abc", 3);
    EXPECT_EQ(finishHex(hash), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hash.length, 0u);
    EXPECT_EQ(hash.fill, 0u);
}

TEST(Sha256, EveryCompressionPathMatchesTheVectors) {
    std::vector<std::pair<const char*, BlocksFunction>> paths = {{"portable", detail::sha256BlocksPortable}};
    if (detail::cpuHasShaExtensions()) paths.emplace_back("sha-ni", detail::sha256BlocksShaNi);
    else GTEST_LOG_(INFO) << "no SHA extensions on this CPU; only the portable path runs";
    for (const auto& [name, blocks] : paths) {
        for (const auto& v : vectors()) EXPECT_EQ(digestWith(blocks, v.message), v.digest) << name;
    }
}

TEST(Sha256, PathsAgreeOnRandomMultiBlockInput) {
    if (!detail::cpuHasShaExtensions()) GTEST_SKIP() << "no SHA extensions on this CPU";
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(64 * 37);
    for (auto& byte : data) byte = std::uint8_t(random());
    for (const std::size_t blocks : {1u, 2u, 5u, 37u}) {
        std::uint32_t portable[8], accelerated[8];
        for (int i = 0; i < 8; ++i) portable[i] = accelerated[i] = std::uint32_t(random());
        detail::sha256BlocksPortable(portable, data.data(), blocks);
        detail::sha256BlocksShaNi(accelerated, data.data(), blocks);
        EXPECT_EQ(0, std::memcmp(portable, accelerated, sizeof portable)) << blocks << " blocks";
    }
}

}  // namespace
}  // namespace qv::core
