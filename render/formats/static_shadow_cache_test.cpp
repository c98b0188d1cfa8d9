// The ".shadow2" reader's checks in their order, and the zone lookup's four
// outcomes over its two candidates.

#include "render/formats/static_shadow_cache.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cmath>
#include <limits>

#include "assets/source/asset_source.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/error_text.h"

namespace m3 {
namespace {

using qv::testing::errorText;
using qv::testing::StaticShadowSpec;
using Digest = std::array<std::uint8_t, 32>;

constexpr const char* kZone = "vezezoz";
constexpr float kExtent = 512.0f;
constexpr const char* kLivePath = "live/static-shadow/v1/vezezoz.shadow2";
constexpr const char* kZonePath = "zones/vezezoz.shadow2";

ShadowSourceGraph sampleGraph() {
    ShadowSourceGraph graph;
    graph.sources["zones/vezezoz.gtd"].fill(1);
    graph.sources["zones/vezezoz.tct"].fill(2);
    return graph;
}

std::vector<std::uint8_t> bytesOf(const std::string& file) { return {file.begin(), file.end()}; }

// Computed by OpenSSL, never by the code under test.
Digest sha256Of(const std::string& bytes) {
    Digest digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

class StaticShadowCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = new StaticShadowSpec(qv::testing::staticShadowSpec(kZone, kExtent, sampleGraph().digest()));
    }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }
    static const StaticShadowSpec& base() { return *base_; }

    static std::string read(const std::string& file, StaticShadowCache* out = nullptr) {
        return errorText([&] {
            StaticShadowCache cache = readStaticShadowCache(bytesOf(file), kExtent, kZone, sampleGraph().digest());
            if (out) *out = std::move(cache);
        });
    }

private:
    static inline StaticShadowSpec* base_ = nullptr;
};

struct ReadCase {
    const char* name;
    std::function<void(StaticShadowSpec&)> damage;
    std::string failure;
};

TEST_F(StaticShadowCacheTest, ChecksEveryFieldInFileOrder) {
    const std::string mismatch = "Shadow geometry/sun/quality does not match";
    const ReadCase cases[] = {
        {"valid at 13:00", [](StaticShadowSpec&) {}, ""},
        {"valid at 14:00", [](StaticShadowSpec& s) { s.sunHour = 14.0f; }, ""},
        {"quality 4", [](StaticShadowSpec& s) { s.quality = 4.0f; }, ""},
        {"extent 0.009 off", [](StaticShadowSpec& s) { s.extent = kExtent + 0.009f; }, ""},
        {"sun at 13:30", [](StaticShadowSpec& s) { s.sunHour = 13.5f; }, mismatch},
        {"extent 0.01 off", [](StaticShadowSpec& s) { s.extent = kExtent - 0.0101f; }, mismatch},
        {"quality 0", [](StaticShadowSpec& s) { s.quality = 0.0f; }, mismatch},
        {"quality above 4", [](StaticShadowSpec& s) { s.quality = 4.0001f; }, mismatch},
        {"sun direction off",
         [](StaticShadowSpec& s) { s.direction = std::array<float, 3>{staticShadowSunDirection(13.0f)[0] + 2e-6f,
                                                                       staticShadowSunDirection(13.0f)[1],
                                                                       staticShadowSunDirection(13.0f)[2]}; },
         mismatch},
        // Any side up to 4096 passes the count rule; the geometry check refuses it.
        {"side 2048",
         [](StaticShadowSpec& s) {
             s.side = 2048;
             s.mask.resize(2048 * 2048);
         },
         mismatch},
        {"side 4097", [](StaticShadowSpec& s) { s.side = 4097; },
         "source-verified shadow cache: invalid count at 44: 4097 (max 4096)"},
        {"magic", [](StaticShadowSpec& s) { s.magic = "KSB1"; }, "Expected KSB2 shadow cache"},
        {"algorithm revision", [](StaticShadowSpec& s) { s.algorithmRevision = 3; },
         "Shadow algorithm/quality revision changed"},
        {"quality revision", [](StaticShadowSpec& s) { s.qualityRevision = 0; },
         "Shadow algorithm/quality revision changed"},
        {"algorithm source", [](StaticShadowSpec& s) { s.algorithmDigest[31] ^= 1; },
         "Shadow compiled algorithm source changed"},
        {"NaN sun hour", [](StaticShadowSpec& s) { s.sunHour = std::numeric_limits<float>::quiet_NaN(); },
         "source-verified shadow cache: nonfinite float"},
        {"identity of another case", [](StaticShadowSpec& s) { s.identity = "Vezezoz"; },
         "Shadow map identity mismatch"},
        {"identity with a trailing zero", [](StaticShadowSpec& s) { s.identity = std::string("vezezoz", 8); },
         "Shadow map identity mismatch"},
        {"source graph", [](StaticShadowSpec& s) { s.sourceGraphDigest[0] ^= 0x80; }, "Shadow source graph changed"},
        {"mask digest", [](StaticShadowSpec& s) { s.maskDigest = Digest{}; }, "Shadow mask integrity mismatch"},
        {"mask byte",
         [](StaticShadowSpec& s) {
             s.maskDigest = sha256Of(s.mask);
             s.mask[12345] ^= 1;
         },
         "Shadow mask integrity mismatch"},
        // The end is checked before the mask digest.
        {"byte after the mask",
         [](StaticShadowSpec& s) {
             s.trailing = "x";
             s.maskDigest = Digest{};
         },
         "source-verified shadow cache: unexpected trailing bytes"},
        {"short mask", [](StaticShadowSpec& s) { s.mask.pop_back(); },
         "source-verified shadow cache: truncated at " + std::to_string(140 + 7)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        StaticShadowSpec spec = base();
        c.damage(spec);
        const std::string file = qv::testing::writeStaticShadow(spec);
        StaticShadowCache cache;
        ASSERT_EQ(read(file, &cache), c.failure);
        if (!c.failure.empty()) continue;
        EXPECT_TRUE(cache.valid);
        EXPECT_EQ(cache.size, 4096);
        EXPECT_EQ(cache.extent, spec.extent);
        EXPECT_EQ(cache.sunHour, spec.sunHour);
        EXPECT_EQ(cache.quality, spec.quality);
        EXPECT_EQ(cache.algorithmRevision, 2u);
        EXPECT_EQ(cache.qualityRevision, 1u);
        EXPECT_EQ(cache.sourceGraphDigest, sampleGraph().digest());
        EXPECT_TRUE(std::string(cache.mask.begin(), cache.mask.end()) == spec.mask);
    }
    EXPECT_EQ(read(""), "source-verified shadow cache: truncated at 0");
}

// The mask digest is plain SHA-256: a file whose digest OpenSSL computed is
// accepted.
TEST_F(StaticShadowCacheTest, MaskDigestIsSha256) {
    StaticShadowSpec spec = base();
    spec.maskDigest = sha256Of(spec.mask);
    EXPECT_EQ(read(qv::testing::writeStaticShadow(spec)), "");
    std::string small = qv::testing::writeStaticShadow(spec);
    small.resize(140 + 7);  // the header of the cache; the mask would be 16 MiB
    qv::testing::writeGroundSeed(qv::testing::GroundReader::StaticShadow, "header", small);
}

// A loader over the two candidates; `live` and `zones` are the files, or
// absent; `missing` makes the first candidate fail with that error instead.
struct Lookup {
    int outcome = -1;
    std::string message;
    StaticShadowCache out;
    std::string failure;
};

Lookup lookUp(const AssetLoader& loader, bool complete = true, const ShadowSourceGraph& graph = sampleGraph()) {
    Lookup result;
    result.out.size = 64;  // as if the baked ground shadow were there
    result.out.mask.assign(64 * 64, 1);
    result.message = "stale";
    result.failure = errorText([&] {
        result.outcome = loadStaticShadowCache(loader, kZone, kExtent, graph, complete, result.out, result.message);
    });
    return result;
}

void expectEmpty(const StaticShadowCache& cache) {
    EXPECT_EQ(cache.size, 0);
    EXPECT_TRUE(cache.mask.empty());
    EXPECT_FALSE(cache.valid);
    EXPECT_EQ(cache.sunHour, 13.0f);
}

TEST_F(StaticShadowCacheTest, TheFirstCandidateThatExistsDecides) {
    StaticShadowSpec other = base();
    other.mask.assign(other.mask.size(), '\x11');
    other.sunHour = 14.0f;
    const std::string valid = qv::testing::writeStaticShadow(base());
    const std::string validOther = qv::testing::writeStaticShadow(other);
    StaticShadowSpec stale = base();
    stale.sourceGraphDigest[5] ^= 1;
    const std::string staleFile = qv::testing::writeStaticShadow(stale);

    Lookup both = lookUp(qv::testing::memoryLoader({{kLivePath, validOther}, {kZonePath, valid}}));
    EXPECT_EQ(both.outcome, kStaticShadowLoaded);
    EXPECT_EQ(both.message, "");
    EXPECT_EQ(both.out.sunHour, 14.0f);
    EXPECT_EQ(both.out.mask[0], 0x11);

    Lookup zonesOnly = lookUp(qv::testing::memoryLoader({{kZonePath, valid}}));
    EXPECT_EQ(zonesOnly.outcome, kStaticShadowLoaded);
    EXPECT_TRUE(zonesOnly.out.valid);

    Lookup rejected = lookUp(qv::testing::memoryLoader({{kLivePath, staleFile}, {kZonePath, valid}}));
    EXPECT_EQ(rejected.outcome, kStaticShadowRejected);
    EXPECT_EQ(rejected.message, "Shadow source graph changed");
    expectEmpty(rejected.out);

    Lookup empty = lookUp(qv::testing::memoryLoader({{kLivePath, ""}, {kZonePath, valid}}));
    EXPECT_EQ(empty.outcome, kStaticShadowRejected);
    EXPECT_EQ(empty.message, "source-verified shadow cache: truncated at 0");

    Lookup none = lookUp(qv::testing::memoryLoader({}));
    EXPECT_EQ(none.outcome, kStaticShadowAbsent);
    EXPECT_EQ(none.message, "Source shadow cache absent");
    expectEmpty(none.out);
}

// Only the typed missing-asset error for the candidate's own path makes it
// absent; a deletion marker counts, any other failure reaches the caller.
TEST_F(StaticShadowCacheTest, OnlyTheCandidatesOwnNotFoundIsAbsence) {
    const std::string valid = qv::testing::writeStaticShadow(base());
    const auto failingFirst = [valid](std::function<void(const std::string&)> fail) -> AssetLoader {
        return [valid, fail](const std::string& path) {
            if (path == kLivePath) fail(path);
            if (path == kZonePath) return std::vector<std::uint8_t>(valid.begin(), valid.end());
            throw qv::core::MissingAssetError("Asset unavailable: " + path, path);
        };
    };
    Lookup removed = lookUp(failingFirst([](const std::string& path) {
        throw qv::core::MissingAssetError("Removed asset: " + path, path);
    }));
    EXPECT_EQ(removed.failure, "");
    EXPECT_EQ(removed.outcome, kStaticShadowLoaded);

    Lookup packMissing = lookUp(failingFirst([](const std::string& path) {
        throw qv::core::MissingAssetError("Asset bulunamadı: " + path, path);
    }));
    EXPECT_EQ(packMissing.outcome, kStaticShadowLoaded);

    Lookup otherPath = lookUp(failingFirst([](const std::string&) {
        throw qv::core::MissingAssetError("Asset unavailable: live/static-shadow/v1/other.shadow2",
                                          "live/static-shadow/v1/other.shadow2");
    }));
    EXPECT_EQ(otherPath.failure, "Asset unavailable: live/static-shadow/v1/other.shadow2");

    Lookup untyped = lookUp(failingFirst([](const std::string& path) {
        throw std::runtime_error("Asset unavailable: " + path);
    }));
    EXPECT_EQ(untyped.failure, "Asset unavailable: live/static-shadow/v1/vezezoz.shadow2");

    Lookup cancelled = lookUp(failingFirst([](const std::string&) {
        throw std::runtime_error("Asset preparation cancelled");
    }));
    EXPECT_EQ(cancelled.failure, "Asset preparation cancelled");
}

TEST_F(StaticShadowCacheTest, IncompleteOrEmptyGraphs) {
    bool asked = false;
    const AssetLoader watching = [&asked](const std::string&) -> std::vector<std::uint8_t> {
        asked = true;
        return {};
    };
    Lookup incomplete = lookUp(watching, false);
    EXPECT_EQ(incomplete.outcome, kStaticShadowGraphIncomplete);
    EXPECT_EQ(incomplete.message, "World source graph incomplete; live cascades retained");
    expectEmpty(incomplete.out);
    EXPECT_FALSE(asked);

    Lookup empty = lookUp(watching, true, ShadowSourceGraph{});
    EXPECT_EQ(empty.failure, "Empty shadow source graph");
    EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace m3
