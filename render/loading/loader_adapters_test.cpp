#include "render/loading/loader_adapters.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/source/asset_source.h"
#include "render/records/character.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/support/failure_text.h"

namespace {

using qv::testing::DataFiles;

// A loader that answers with the path it was asked for, and fails for the
// paths in `missing` (as missing), `removed` (as removed) and `broken` (as
// an unreadable file).
m3::AssetLoader echoLoader(std::vector<std::string> missing, std::vector<std::string> removed = {},
                           std::vector<std::string> broken = {}) {
    return [=](const std::string& path) {
        for (const std::string& p : missing) {
            if (p == path) throw qv::core::MissingAssetError("Asset unavailable: " + path, path);
        }
        for (const std::string& p : removed) {
            if (p == path) throw qv::core::MissingAssetError("Removed asset: " + path, path);
        }
        for (const std::string& p : broken) {
            if (p == path) throw qv::core::AssetError("Asset read failed");
        }
        return std::vector<std::uint8_t>(path.begin(), path.end());
    };
}

std::string readAs(const m3::AssetLoader& loader, const std::string& path) {
    return qv::testing::failureText([&] {
        const std::vector<std::uint8_t> bytes = loader(path);
        throw std::runtime_error(std::string(bytes.begin(), bytes.end()));
    });
}

TEST(PlayerAppearanceFiles, SwapsInTheFaceAndHairParts) {
    const m3::AssetLoader loader = playerAppearanceFiles(echoLoader({}), 3, 12);
    struct Case {
        std::string asked;
        std::string read;
    };
    const Case cases[] = {
        {"chr/race-1/head_face01.m3cpart", "chr/race-1/head_face03.m3cpart"},
        {"chr/race-1/head_hair01.m3cpart", "chr/race-1/head_hair12.m3cpart"},
        {"chr/race-1/cap_head7.m3cpart", "chr/race-1/cap_head12.m3cpart"},
        {"chr/race-1/head_face01_alt.m3cpart", "chr/race-1/head_face03.m3cpart"},  // everything after the marker
        {"chr/race-1/head_face03.m3cpart", "chr/race-1/head_face03.m3cpart"},      // already the player's
        {"chr/face03_hair01.m3cpart", "chr/face03_hair12.m3cpart"},                // "_face" not there: "_hair"
        {"chr/x_face03_hair01.m3cpart", "chr/x_face03.m3cpart"},                   // what follows the first marker goes
        {"chr/race-1/body_upper.m3cpart", "chr/race-1/body_upper.m3cpart"},        // no marker
        {"chr/race-1/head_face01.m3cskins", "chr/race-1/head_face01.m3cskins"},    // not a part
        {"_face.m3cpart", "_face03.m3cpart"},
        {"f.m3cpart", "f.m3cpart"},
    };
    for (const Case& c : cases) EXPECT_EQ(readAs(loader, c.asked), c.read) << c.asked;
}

TEST(PlayerAppearanceFiles, AMissingOrRemovedSubstituteFallsBackToTheRequestedPart) {
    const std::string asked = "chr/head_face01.m3cpart";
    const std::string substitute = "chr/head_face03.m3cpart";
    EXPECT_EQ(readAs(playerAppearanceFiles(echoLoader({substitute}), 3, 0), asked), asked);
    EXPECT_EQ(readAs(playerAppearanceFiles(echoLoader({}, {substitute}), 3, 0), asked), asked);
    EXPECT_EQ(readAs(playerAppearanceFiles(echoLoader({}, {}, {substitute}), 3, 0), asked), "Asset read failed")
        << "any other failure passes through";
    EXPECT_EQ(readAs(playerAppearanceFiles(echoLoader({substitute, asked}), 3, 0), asked),
              "Asset unavailable: " + asked);
    // A missing-asset error that names another file is not the substitute's.
    const m3::AssetLoader elsewhere = [](const std::string&) -> std::vector<std::uint8_t> {
        throw qv::core::MissingAssetError("Asset unavailable: chr/other.m3cskins", "chr/other.m3cskins");
    };
    EXPECT_EQ(readAs(playerAppearanceFiles(elsewhere, 3, 0), asked), "Asset unavailable: chr/other.m3cskins");
}

TEST(IndicatorFxLoader, RedirectsOnlyTheSkillEffectFolder) {
    const m3::AssetLoader loader = indicatorFxLoader(echoLoader({}));
    EXPECT_EQ(readAs(loader, "live/skill-fx/"), "live/world-indicators/");
    EXPECT_EQ(readAs(loader, "live/skill-fx/ring.webp"), "live/world-indicators/ring.webp");
    EXPECT_EQ(readAs(loader, "x/live/skill-fx/ring.webp"), "x/live/skill-fx/ring.webp");
    EXPECT_EQ(readAs(loader, "live/skill-fx"), "live/skill-fx");
}

TEST(CollectingCharacterReader, KeepsEachFailureAndStillFails) {
    std::vector<std::string> errors;
    const CharacterReader read = collectingCharacterReader(errors);
    m3::Character character;
    EXPECT_EQ(
        qv::testing::failureText([&] { read(character, qv::testing::memoryLoader(DataFiles{}), "chr/none.m3chr"); }),
        "Asset unavailable: chr/none.m3chr");
    EXPECT_EQ(errors, std::vector<std::string>{"Asset unavailable: chr/none.m3chr"});
}

}  // namespace
