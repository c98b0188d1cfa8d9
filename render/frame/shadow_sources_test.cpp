#include "render/frame/shadow_sources.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstring>
#include <stdexcept>

namespace m3 {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::array<std::uint8_t, 32> opensslSha256(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    return digest;
}

TEST(Sha256Bytes, MatchesOpenSsl) {
    std::vector<std::uint8_t> long_(100000);
    for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = std::uint8_t(i * 7 + i / 251);
    for (const std::vector<std::uint8_t>& bytes : {bytesOf(""), bytesOf("abc"), std::vector<std::uint8_t>(64, 1),
                                                   std::vector<std::uint8_t>(55, 2), long_}) {
        EXPECT_EQ(sha256Bytes(bytes), opensslSha256(bytes)) << bytes.size();
    }
    const std::array<std::uint8_t, 32> abc = sha256Bytes(bytesOf("abc"));
    EXPECT_EQ(abc[0], 0xba);
    EXPECT_EQ(abc[31], 0xad);
}

TEST(RecordShadowSource, KeysAreNormalisedAndAChangedFileRefused) {
    ShadowSourceGraph graph;
    recordShadowSource(graph, "Zones\\Vezezoz.GTD", bytesOf("heights"));
    recordShadowSource(graph, "zones/vezezoz.gtd", bytesOf("heights"));
    ASSERT_EQ(graph.sources.size(), 1u);
    EXPECT_EQ(graph.sources.begin()->first, "zones/vezezoz.gtd");
    EXPECT_EQ(graph.sources.begin()->second, opensslSha256(bytesOf("heights")));
    try {
        recordShadowSource(graph, "ZONES/vezezoz.gtd", bytesOf("other heights"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "World source changed during shadow graph capture");
    }
    EXPECT_EQ(graph.sources.begin()->second, opensslSha256(bytesOf("heights")));
    EXPECT_THROW(recordShadowSource(graph, "../zones/x.gtd", bytesOf("")), std::runtime_error);
}

TEST(RecordShadowSource, ShadowFilesAreNotSources) {
    ShadowSourceGraph graph;
    for (const char* path : {"zones/vezezoz.shadow", "live/static-shadow/v1/vezezoz.shadow2", "../bad.shadow"}) {
        recordShadowSource(graph, path, bytesOf("mask"));
    }
    EXPECT_TRUE(graph.sources.empty());
}

TEST(ShadowSourceGraph, DigestIsTheTagLineAndTheEntriesInKeyOrder) {
    ShadowSourceGraph empty;
    EXPECT_EQ(empty.digest(), opensslSha256(bytesOf("LumoraShadowSourceGraph-v1\n")));

    ShadowSourceGraph first;
    ShadowSourceGraph second;
    recordShadowSource(first, "zones/b.opd", bytesOf("b"));
    recordShadowSource(first, "zones/a", bytesOf("a1"));
    recordShadowSource(first, "zones/a.gtd", bytesOf("a2"));
    recordShadowSource(second, "zones/a.gtd", bytesOf("a2"));
    recordShadowSource(second, "zones/a", bytesOf("a1"));
    recordShadowSource(second, "zones/b.opd", bytesOf("b"));
    EXPECT_EQ(first.digest(), second.digest());

    std::vector<std::uint8_t> message = bytesOf("LumoraShadowSourceGraph-v1\n");
    for (const char* key : {"zones/a", "zones/a.gtd", "zones/b.opd"}) {  // a proper prefix first
        const auto& digest = first.sources.at(key);
        message.insert(message.end(), key, key + std::strlen(key));
        message.push_back(0);
        message.insert(message.end(), digest.begin(), digest.end());
    }
    EXPECT_EQ(first.digest(), opensslSha256(message));
}

TEST(NormalizeDirection, UnitLengthOrUp) {
    using qv::render::normalizeDirection;
    EXPECT_EQ(normalizeDirection({0, 0, 0}), (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(normalizeDirection({1e-9f, 0, 0}), (std::array<float, 3>{0, 1, 0}));
    const std::array<float, 3> v = normalizeDirection({3, 0, 4});
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
}

}  // namespace
}  // namespace m3
