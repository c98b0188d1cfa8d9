// The world prefetch: which paths an OPD names, and the readers reading each
// of them once, skipping failures and stopping on request.

#include "render/loading/world_prefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

// Bytes with length-prefixed strings among filler.
class OpdBytes {
public:
    OpdBytes& text(const std::string& s) { return length(static_cast<std::uint32_t>(s.size())).raw(s); }
    OpdBytes& length(std::uint32_t n) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        return *this;
    }
    OpdBytes& raw(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    OpdBytes& filler(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0xFF);
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

struct ListingCase {
    const char* name;
    OpdBytes opd;
    std::vector<std::string> listed;
};

class ListOpdReferences : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListOpdReferences, ListsTheNamedMeshesAndTextures) {
    const ListingCase& c = GetParam();
    qv::testing::writeSeed("asset_objects", std::string("references-") + c.name,
                           std::string(c.opd.bytes().begin(), c.opd.bytes().end()));
    EXPECT_EQ(listOpdReferences(c.opd.bytes()), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListOpdReferences,
    ::testing::Values(
        ListingCase{"five_characters_are_too_short", OpdBytes().filler(3).text("a.dxt"), {}},
        ListingCase{"six_characters_suffice", OpdBytes().text("ab.dxt"), {"ab.dxt"}},
        ListingCase{"twelve_character_mesh_normalised", OpdBytes().filler(1).text("M\\ABCD.M3PMESH").filler(2),
                    {"m/abcd.m3pmesh"}},
        ListingCase{"duplicates_once_and_sorted",
                    OpdBytes().text("tex/b.dxt").text("mesh/a.m3pmesh").filler(5).text("TEX/B.DXT"),
                    {"mesh/a.m3pmesh", "tex/b.dxt"}},
        ListingCase{"other_suffixes_are_skipped", OpdBytes().text("tex/b.png").text("mesh/a.m3pmesh.bak"), {}},
        ListingCase{"a_control_byte_breaks_the_run", OpdBytes().text(std::string("tex/\tb.dxt")), {}},
        ListingCase{"259_bytes_is_the_longest", OpdBytes().text(std::string(255, 'a') + ".dxt"),
                    {std::string(255, 'a') + ".dxt"}},
        ListingCase{"260_bytes_is_too_long", OpdBytes().text(std::string(256, 'a') + ".dxt"), {}},
        ListingCase{"a_run_past_the_end_is_not_read", OpdBytes().length(40).raw("tex/b.dxt"), {}},
        // The search resumes after a listed name: the "t" that ends it and
        // the three zero bytes after it would read as the length 116 of the
        // next run.
        ListingCase{"search_resumes_after_a_listed_name",
                    OpdBytes().text("ab.dxt").raw(std::string(3, '\0')).raw(std::string(112, 'c') + ".dxt"),
                    {"ab.dxt"}},
        // A run that is not a name is searched byte by byte.
        ListingCase{"a_name_inside_an_unlisted_run", OpdBytes().length(20).raw("xxxx").text("inner.dxt").raw("abc"),
                    {"inner.dxt"}},
        ListingCase{"empty", OpdBytes(), {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ListOpdReferencesPaths, APathTheRuleRefusesFailsTheWholeListing) {
    const OpdBytes opd = OpdBytes().text("good.dxt").text("../up.dxt");
    EXPECT_EQ(qv::testing::failureText([&] { listOpdReferences(opd.bytes()); }), "invalid asset path: ../up.dxt");
}

// A loader over a few files that counts each read, from any thread.
class CountingLoader {
public:
    explicit CountingLoader(std::map<std::string, std::vector<std::uint8_t>> files) : files_(std::move(files)) {}

    AssetLoader loader() {
        return [this](const std::string& path) {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                ++reads_[path];
            }
            auto found = files_.find(path);
            if (found == files_.end()) throw std::runtime_error("Asset unavailable: " + path);
            return found->second;
        };
    }
    std::map<std::string, int> reads() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return reads_;
    }

private:
    const std::map<std::string, std::vector<std::uint8_t>> files_;
    mutable std::mutex mutex_;
    std::map<std::string, int> reads_;
};

std::map<std::string, std::vector<std::uint8_t>> zoneFiles(int meshes) {
    OpdBytes opd;
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (int i = 0; i < meshes; ++i) {
        const std::string mesh = "mesh/m" + std::to_string(i) + ".m3pmesh";
        opd.filler(7).text(mesh);
        files[mesh] = std::vector<std::uint8_t>(std::size_t(i + 1), 1);
    }
    opd.text("tex/missing.dxt");
    files["zones/vezezoz.opd"] = opd.bytes();
    return files;
}

TEST(WorldPrefetch, ReadsEveryListedFileOnceAndSkipsTheMissing) {
    CountingLoader files(zoneFiles(40));
    auto state = std::make_shared<WorldPrefetch::State>();
    WorldPrefetch::run(state, files.loader(), "ZONES\\vezezoz.opd", {}, 8);

    EXPECT_EQ(state->listed.load(), 41u);
    EXPECT_EQ(state->warmed.load(), 40u);  // the missing texture counts nowhere
    const std::map<std::string, int> reads = files.reads();
    EXPECT_EQ(reads.size(), 42u);  // the OPD (by its normalised name) and each listed file
    for (const auto& [path, count] : reads) EXPECT_EQ(count, 1) << path;
}

TEST(WorldPrefetch, AnOpdThatCannotBeReadOrListedReadsNothing) {
    for (const auto& [name, files] : std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>>{
             {"missing", {}},
             {"bad path", {{"zones/vezezoz.opd", OpdBytes().text("../x.dxt").bytes()}}}}) {
        CountingLoader loader(files);
        auto state = std::make_shared<WorldPrefetch::State>();
        WorldPrefetch::run(state, loader.loader(), "zones/vezezoz.opd", {}, 4);
        EXPECT_EQ(state->listed.load(), 0u) << name;
        EXPECT_EQ(loader.reads().size(), 1u) << name;
    }
}

TEST(WorldPrefetch, TheStopPredicateEndsTheReaders) {
    CountingLoader files(zoneFiles(10));
    auto state = std::make_shared<WorldPrefetch::State>();
    WorldPrefetch::run(state, files.loader(), "zones/vezezoz.opd", [] { return true; }, 0);
    EXPECT_EQ(state->listed.load(), 11u);
    EXPECT_EQ(state->warmed.load(), 0u);
    EXPECT_EQ(files.reads().size(), 1u);
}

TEST(WorldPrefetch, StoppingTheHandleJoinsAReaderThatIsStillReading) {
    std::atomic<bool> reading{false};
    std::atomic<int> reads{0};
    std::atomic<const WorldPrefetch::State*> shared{nullptr};
    const std::vector<std::uint8_t> opd = OpdBytes().text("a.m3pmesh").text("b.m3pmesh").text("c.m3pmesh").bytes();
    // Each listed read lasts until the stop is raised, so the stop meets a
    // reader in the middle of its file.
    const AssetLoader loader = [&](const std::string& path) {
        if (path == "zones/vezezoz.opd") return opd;
        reads.fetch_add(1);
        reading.store(true);
        for (const WorldPrefetch::State* state = nullptr; state == nullptr || !state->stopped();) {
            state = shared.load();
            std::this_thread::yield();
        }
        return std::vector<std::uint8_t>{1};
    };
    WorldPrefetch::Handle handle = WorldPrefetch::start(loader, "zones/vezezoz.opd", [] { return false; }, 1);
    shared.store(&handle.state());
    while (!reading.load()) std::this_thread::yield();
    EXPECT_EQ(handle.state().listed.load(), 3u);
    stopReaderThread(handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(reads.load(), 1);  // the raised flag ended the reader before its next file
}

}  // namespace
}  // namespace m3
