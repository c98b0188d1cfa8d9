#include "render/loading/zone_sources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/shadow_sources.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

using testing::failureText;

// An inner loader that answers every path with its own text and remembers
// what it was asked for.
struct RecordingLoader {
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();

    m3::AssetLoader loader() const {
        return [lock = lock, asked = asked](const std::string& path) {
            std::lock_guard<std::mutex> guard(*lock);
            asked->push_back(path);
            return std::vector<std::uint8_t>(path.begin(), path.end());
        };
    }
};

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ZoneFileSources, TheMapBaseRuleRewritesOnlyTheExactBase) {
    struct Case {
        const char* path;
        const char* read;
    };
    const Case cases[] = {
        {"zones/vezezoz.opdsub", "zones/reza2004.opdsub"},
        {"zones/vezezoz.gtd", "zones/reza2004.gtd"},
        {"zones/vezezoz.", "zones/reza2004."},
        {"zones/vezezoz", "zones/vezezoz"},  // 13 characters
        {"Zones/vezezoz.opd", "Zones/vezezoz.opd"},
        {"zones/Vezezoz.opd", "zones/Vezezoz.opd"},
        {"misc/terrain_base.bmp", "misc/terrain_base.bmp"},
        {"zones/zevad2004.opd", "zones/zevad2004.opd"},  // another zone's own file
    };
    RecordingLoader inner;
    const m3::AssetLoader zone = zoneFileLoader(inner.loader(), 2);  // zone 2 shows "reza2004"
    const m3::AssetLoader gameData = gameDataZoneLoader(inner.loader(), 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(text(zone(c.path)), c.read);
        EXPECT_EQ(text(gameData(c.path)), c.read);
    }
    EXPECT_EQ(text(probeZoneLoader(inner.loader())("zones/vezezoz.opd")), "zones/zevad2004.opd");
    EXPECT_EQ(text(rududuBridgeLoader(inner.loader())("bridge.opd")), "live/rududu-bridge/bridge.opd");
}

TEST(ZoneFileSources, AZoneWithoutAMapFailsBeforeAnyRead) {
    RecordingLoader inner;
    EXPECT_EQ(failureText([&] { zoneFileLoader(inner.loader(), 3); }), "Unsupported Lumora zone: 3");
    EXPECT_EQ(failureText([&] { gameDataZoneLoader(inner.loader(), 0); }), "Unsupported Lumora zone: 0");
    EXPECT_TRUE(inner.asked->empty());
    EXPECT_THROW(zoneFileLoader({}, 21)("zones/vezezoz.opd"), std::bad_function_call);
}

TEST(ZoneFileSources, TheSelectionLoaderNormalisesThenMapsThenChecks) {
    RecordingLoader inner;
    bool cancelled = false;
    int checks = 0;
    const m3::AssetLoader loader = selectionZoneLoader(inner.loader(), "vezezoz_select", [&] {
        ++checks;
        if (cancelled) throw std::runtime_error("Selection cancelled");
    });
    EXPECT_EQ(text(loader("zones\\vezezoz.gtd")), "zones/vezezoz_select.gtd");
    EXPECT_EQ(text(loader("ZONES/VEZEZOZ.TCT")), "zones/vezezoz_select.tct");
    EXPECT_EQ(text(loader("Misc\\Sky.dxt")), "misc/sky.dxt");
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(failureText([&] { loader("../zones/vezezoz.gtd"); }), "invalid asset path: ../zones/vezezoz.gtd");
    EXPECT_EQ(checks, 3);  // a refused path is never checked or read
    cancelled = true;
    EXPECT_EQ(failureText([&] { loader("zones/vezezoz.gtd"); }), "Selection cancelled");
    EXPECT_EQ(inner.asked->size(), 3u);
    EXPECT_THROW(selectionZoneLoader(inner.loader(), "m", {})("a"), std::bad_function_call);
}

TEST(ZoneFileSources, CachedBytesServeOnlyTheirOwnPath) {
    RecordingLoader inner;
    ZoneByteCache opd;
    ZoneByteCache shadow;
    const m3::AssetLoader opdLoader = cachedOpdLoader(inner.loader(), opd);
    const m3::AssetLoader shadowLoader = cachedShadowLoader(inner.loader(), "vezezoz", shadow);

    EXPECT_EQ(text(opdLoader("zones/vezezoz.opd")), "zones/vezezoz.opd");  // empty cache: read through
    EXPECT_EQ(text(shadowLoader("zones/vezezoz.shadow2")), "zones/vezezoz.shadow2");
    EXPECT_EQ(inner.asked->size(), 2u);

    opd.bytes = {'O', 'P', 'D'};
    shadow.bytes = {'S'};
    for (int i = 0; i < 2; ++i) {  // a copy each time; the cache stays
        EXPECT_EQ(text(opdLoader("zones/vezezoz.opd")), "OPD");
        EXPECT_EQ(text(shadowLoader("zones/vezezoz.shadow2")), "S");
    }
    EXPECT_EQ(opd.bytes.size(), 3u);
    EXPECT_EQ(inner.asked->size(), 2u);
    EXPECT_EQ(text(opdLoader("zones/vezezoz.opdsub")), "zones/vezezoz.opdsub");
    EXPECT_EQ(text(opdLoader("zones/vezezoz.opd ")), "zones/vezezoz.opd ");
    EXPECT_EQ(text(shadowLoader("zones/vezezoz.shadow")), "zones/vezezoz.shadow");
    EXPECT_EQ(inner.asked->size(), 5u);
}

// The zone worker's chain: the zone file loader, the tracking loader over it,
// the OPD cache over that, and the shadow cache beside it.
TEST(ZoneFileSources, TheTrackingLoaderRecordsSourcesUnderTheZonesMap) {
    RecordingLoader inner;
    m3::ShadowSourceGraph graph;
    ZoneByteCache opd;
    ZoneByteCache shadow;
    const m3::AssetLoader zone = zoneFileLoader(inner.loader(), 2);
    const m3::AssetLoader tracking = m3::trackShadowSources(zone, "reza2004", graph);
    const m3::AssetLoader cached = cachedOpdLoader(tracking, opd);
    const m3::AssetLoader shadowLoader = cachedShadowLoader(zone, "reza2004", shadow);

    opd.bytes = cached("zones/vezezoz.opd");  // the reveal stage keeps the bytes it read
    EXPECT_EQ(text(cached("zones/vezezoz.opd")), "zones/reza2004.opd");
    cached("zones/vezezoz.gtd");
    cached("Models\\Tree.m3pmesh");
    cached("zones/old_reza.opd");  // another zone's own file keeps its name
    cached("live/terrain-bc1/v1/reza2004/0.bc1");
    cached("live/pc-world-textures/v1/a.dds");
    cached("zones/vezezoz.shadow2");
    shadowLoader("zones/reza2004.shadow2");
    std::vector<std::string> keys;
    for (const auto& [key, digest] : graph.sources) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"models/tree.m3pmesh", "zones/old_reza.opd", "zones/reza2004.gtd",
                                              "zones/reza2004.opd"}));

    // A file that changes during the capture is refused; a failed read records nothing.
    m3::ShadowSourceGraph second;
    const m3::AssetLoader failing = m3::trackShadowSources(
        [](const std::string& path) -> std::vector<std::uint8_t> { throw std::runtime_error("Asset unavailable: " + path); },
        "reza2004", second);
    EXPECT_EQ(failureText([&] { failing("zones/vezezoz.tct"); }), "Asset unavailable: zones/vezezoz.tct");
    EXPECT_TRUE(second.sources.empty());
    std::vector<std::uint8_t> bytes = {1};
    const m3::AssetLoader changing = m3::trackShadowSources([&bytes](const std::string&) { return bytes; }, "reza2004", second);
    changing("zones/vezezoz.tct");
    bytes = {2};
    EXPECT_EQ(failureText([&] { changing("zones/reza2004.tct"); }), "World source changed during shadow graph capture");
}

TEST(ZoneFileSources, CopiesServeSeveralThreadsAtOnce) {
    RecordingLoader inner;
    const m3::AssetLoader loader = zoneFileLoader(inner.loader(), 21);
    std::vector<std::thread> threads;
    std::vector<std::string> results(8);
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([copy = loader, &results, t] {
            for (int i = 0; i < 50; ++i) results[t] = text(copy("zones/vezezoz.tlt"));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& result : results) EXPECT_EQ(result, "zones/vezezoz.tlt");
    EXPECT_EQ(inner.asked->size(), 400u);
}

TEST(ZoneJobChecks, CancellationAndGapsReachTheJob) {
    auto job = std::make_shared<Engine::ZoneLoadJob>();
    const std::function<bool()> cancelled = isZoneJobCancelled(job);
    const LoadCheck check = throwIfZoneJobCancelled(job);
    const m3::ResourceWarning record = recordZoneResourceGap(job);
    EXPECT_FALSE(cancelled());
    EXPECT_NO_THROW(check());
    record("Asset unavailable: a.m3pmesh");
    record("Asset unavailable: b.m3pmesh");
    EXPECT_EQ(job->resourceGaps, (std::vector<std::string>{"Asset unavailable: a.m3pmesh", "Asset unavailable: b.m3pmesh"}));

    std::thread([&] { job->cancel(); }).join();
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(failureText(check), "Zone preparation cancelled");
}

TEST(ZoneJobChecks, TheGameDataPreparationIsStaleOnceSuperseded) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    auto gaps = std::make_shared<std::vector<std::string>>();
    const LoadCheck grass = throwIfGrassStale(flag);
    const LoadCheck floor = throwIfGrassFloorStale(flag);
    recordGameDataGap(gaps)("Asset unavailable: c.m3pmesh");
    EXPECT_EQ(*gaps, std::vector<std::string>{"Asset unavailable: c.m3pmesh"});
    EXPECT_NO_THROW(grass());
    EXPECT_NO_THROW(floor());
    flag->store(true);
    EXPECT_EQ(failureText(grass), "Stale grass preparation");
    EXPECT_EQ(failureText(floor), "Stale grass floor preparation");
}

}  // namespace
}  // namespace qv::render
