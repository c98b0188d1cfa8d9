#include "render/formats/asset_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "render/formats/format_settings.h"
#include "testing/gamedata/asset_keys_file.h"
#include "testing/gamedata/byte_writer.h"

namespace m3 {
namespace {

using qv::testing::AssetKeysFile;
using qv::testing::toVector;
using qv::testing::writeAssetKeysFile;

AssetKeysFile sampleKeys() {
    AssetKeysFile file;
    for (std::uint8_t i = 0; i < 16; ++i) {
        file.textureKey[i] = std::uint8_t(0xa0 + i);
        file.tileLayerKey[i] = std::uint8_t(0x10 * i + 3);
    }
    return file;
}

// Every test starts and ends with the default settings.
class AssetKeysTest : public ::testing::Test {
protected:
    AssetKeysTest() { installFormatSettings(FormatSettings{}); }
    ~AssetKeysTest() override { installFormatSettings(FormatSettings{}); }
};

TEST_F(AssetKeysTest, InstallsBothKeysAndKeepsTheOtherValues) {
    FormatSettings custom;
    custom.countMask = 0x51c70001u;
    installFormatSettings(custom);
    const AssetKeysFile file = sampleKeys();
    installAssetKeys(toVector(writeAssetKeysFile(file)));
    const auto settings = formatSettings();
    ASSERT_TRUE(settings->textureKey && settings->tileLayerKey);
    EXPECT_EQ(*settings->textureKey, file.textureKey);
    EXPECT_EQ(*settings->tileLayerKey, file.tileLayerKey);
    EXPECT_EQ(settings->countMask, 0x51c70001u);
}

TEST_F(AssetKeysTest, ReadsTheKeyFileThroughTheLoader) {
    const AssetKeysFile file = sampleKeys();
    std::string asked;
    installAssetKeys(AssetLoader([&](const std::string& path) {
        asked = path;
        return toVector(writeAssetKeysFile(file));
    }));
    EXPECT_EQ(asked, "live/asset-keys.bin");
    EXPECT_EQ(*formatSettings()->textureKey, file.textureKey);
}

struct BrokenKeyFile {
    const char* name;
    std::function<std::string()> bytes;
    const char* message;
};

void PrintTo(const BrokenKeyFile& value, std::ostream* out) { *out << value.name; }

const BrokenKeyFile kBrokenKeyFiles[] = {
    {"Empty", [] { return std::string(); }, "live/asset-keys.bin: truncated at 0"},
    {"OtherMagic",
     [] {
         AssetKeysFile file = sampleKeys();
         file.magic = "QVKEYS02";
         return writeAssetKeysFile(file);
     },
     "live/asset-keys.bin: not an asset key file"},
    {"NoTileLayerKey",
     [] { return writeAssetKeysFile(sampleKeys()).substr(0, 24); },
     "live/asset-keys.bin: truncated at 24"},
    {"ShortTextureKey",
     [] { return writeAssetKeysFile(sampleKeys()).substr(0, 23); },
     "live/asset-keys.bin: truncated at 8"},
    {"TrailingByte",
     [] {
         AssetKeysFile file = sampleKeys();
         file.tail = "x";
         return writeAssetKeysFile(file);
     },
     "live/asset-keys.bin: unexpected trailing bytes"},
};

class BrokenKeyFileTest : public AssetKeysTest, public ::testing::WithParamInterface<BrokenKeyFile> {};

// A refused file installs nothing: the keys installed before stay.
TEST_P(BrokenKeyFileTest, FailsWithItsTextAndKeepsTheInstalledKeys) {
    const AssetKeysFile good = sampleKeys();
    installAssetKeys(toVector(writeAssetKeysFile(good)));
    try {
        installAssetKeys(toVector(GetParam().bytes()));
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    EXPECT_EQ(*formatSettings()->textureKey, good.textureKey);
    EXPECT_EQ(*formatSettings()->tileLayerKey, good.tileLayerKey);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenKeyFileTest, ::testing::ValuesIn(kBrokenKeyFiles),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace m3
