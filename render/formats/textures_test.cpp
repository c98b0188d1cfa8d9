#include "render/formats/textures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "render/formats/format_settings.h"
#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/textures.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

namespace ntf = qv::testing::ntf;
using qv::testing::NtfSpec;
using qv::testing::RgbaImage;
using qv::testing::SeededRandom;
using qv::testing::toVector;

const qv::testing::AssetKeyBytes kTextureKey = {0x3c, 0x11, 0x9a, 0x04, 0xe7, 0x52, 0x68, 0xbd,
                                                0x0f, 0x21, 0x77, 0xc9, 0x5e, 0x80, 0x16, 0xa3};

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Installs the test's texture key for the test's life.
class TextureTest : public ::testing::Test {
protected:
    TextureTest() {
        FormatSettings settings;
        settings.textureKey = kTextureKey;
        installFormatSettings(settings);
    }
    ~TextureTest() override { installFormatSettings(FormatSettings{}); }

    static NtfSpec spec(const RgbaImage& image, std::uint32_t format, std::uint8_t version) {
        NtfSpec made = qv::testing::ntfTexture(image, format, version);
        made.name = "texture";
        made.key = kTextureKey;
        return made;
    }

    // Decodes the bytes; the result's text or the failure's.
    static std::string decode(const std::string& bytes, TextureImage& image, const char* name = "t.dxt") {
        ByteReader reader(toVector(bytes), name);
        try {
            readTexture(image, reader);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "decoded, " + std::to_string(reader.remaining()) + " left";
    }
};

// Every version in every format comes back with the writer's pixels, and the
// reader stops right after the top level.
TEST_F(TextureTest, NtfRoundTripsInEveryVersionAndFormat) {
    const std::uint32_t formats[] = {ntf::kA8R8G8B8, ntf::kX8R8G8B8, ntf::kR5G6B5, ntf::kX1R5G5B5,
                                     ntf::kA1R5G5B5, ntf::kA4R4G4B4, ntf::kDxt1,   ntf::kDxt2,
                                     ntf::kDxt3,     ntf::kDxt4,     ntf::kDxt5};
    SeededRandom random(11);
    for (std::uint8_t version : {3, 4, 7}) {
        for (std::uint32_t format : formats) {
            for (auto [width, height] : {std::pair{8, 8}, std::pair{5, 3}, std::pair{13, 6}}) {
                SCOPED_TRACE(testing::Message() << "version " << int(version) << " format " << format << " "
                                                << width << "x" << height);
                const RgbaImage image = qv::testing::exactImage(width, height, format, random);
                NtfSpec made = spec(image, format, version);
                made.tail = "mips";
                TextureImage decoded;
                const std::string bytes = qv::testing::writeNtf(made);
                EXPECT_EQ(decode(bytes, decoded), "decoded, 4 left");
                EXPECT_EQ(decoded.width, width);
                EXPECT_EQ(decoded.height, height);
                EXPECT_EQ(textOf(decoded.pixels), image.pixels);
                EXPECT_FALSE(decoded.source);
                if (width == 5) {
                    const std::string name = "ntf" + std::to_string(version) + "-" + std::to_string(format);
                    qv::testing::writeSeed("asset_textures", name, std::string(1, '\0') + bytes);
                }
            }
        }
    }
}

// The pixels of the format table, written raw.
TEST_F(TextureTest, RawPixelsDecodeByTheFormatTable) {
    struct Case {
        std::uint32_t format;
        std::uint32_t stored;
        std::array<std::uint8_t, 4> rgba;
    };
    const Case cases[] = {
        {ntf::kX8R8G8B8, 0x00112233u, {0x11, 0x22, 0x33, 255}}, {ntf::kA8R8G8B8, 0x80112233u, {0x11, 0x22, 0x33, 0x80}},
        {ntf::kR5G6B5, 0xffffu, {255, 255, 255, 255}},          {ntf::kR5G6B5, 0x0841u, {8, 8, 8, 255}},
        {ntf::kA1R5G5B5, 0x7fffu, {255, 255, 255, 0}},          {ntf::kA1R5G5B5, 0x8000u, {0, 0, 0, 255}},
        {ntf::kX1R5G5B5, 0x8000u, {0, 0, 0, 255}},              {ntf::kA4R4G4B4, 0x4123u, {0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases) {
        NtfSpec made;
        made.width = made.height = 1;
        made.format = c.format;
        qv::testing::ByteWriter pixel;
        if (c.format <= ntf::kX8R8G8B8) pixel.u32(c.stored);
        else pixel.u16(std::uint16_t(c.stored));
        made.topLevel = pixel.take();
        TextureImage decoded;
        EXPECT_EQ(decode(qv::testing::writeNtf(made), decoded), "decoded, 0 left");
        EXPECT_EQ(decoded.pixels, std::vector<std::uint8_t>(c.rgba.begin(), c.rgba.end()))
            << c.format << " " << c.stored;
    }
}

// A DXT1 block with c0 <= c1 has a transparent black fourth colour; as DXT3
// the same colour block is opaque (c0 + 2 c1) / 3.
TEST_F(TextureTest, ThreeColourModeBelongsToDxt1Only) {
    qv::testing::ByteWriter colour;
    colour.u16(0x0000).u16(0xffff).u32(0xffffffffu);  // every pixel index 3
    NtfSpec made;
    made.width = made.height = 4;
    made.format = ntf::kDxt1;
    made.topLevel = colour.bytes();
    TextureImage decoded;
    ASSERT_EQ(decode(qv::testing::writeNtf(made), decoded), "decoded, 0 left");
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.pixels.begin(), decoded.pixels.begin() + 4),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
    made.format = ntf::kDxt3;
    made.topLevel = std::string(8, '\xff') + colour.bytes();
    ASSERT_EQ(decode(qv::testing::writeNtf(made), decoded), "decoded, 0 left");
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.pixels.begin(), decoded.pixels.begin() + 4),
              (std::vector<std::uint8_t>{170, 170, 170, 255}));
}

struct BrokenTexture {
    const char* name;
    std::function<std::string()> bytes;
    const char* message;
};

void PrintTo(const BrokenTexture& value, std::ostream* out) { *out << value.name; }

NtfSpec smallSpec(std::uint32_t format, std::uint8_t version = 3) {
    SeededRandom random(3);
    NtfSpec made = qv::testing::ntfTexture(qv::testing::exactImage(8, 4, format, random), format, version);
    made.key = kTextureKey;
    return made;
}

std::string withTag(const char* tag) {
    NtfSpec made = smallSpec(ntf::kA8R8G8B8);
    made.tag = std::string(tag, 4);
    return qv::testing::writeNtf(made);
}

std::string cut(std::string bytes, std::size_t drop) { return bytes.substr(0, bytes.size() - drop); }

std::string webpWithSize(std::uint32_t size, const std::string& rest) {
    qv::testing::ByteWriter out;
    return out.append("RIFF").u32(size).append("WEBP").append(rest).take();
}

const BrokenTexture kBrokenTextures[] = {
    {"Version8", [] { return withTag("NTF\x08"); }, "Unsupported NTF version: t.dxt"},
    {"Version5", [] { return withTag("NTF\x05"); }, "Unsupported NTF version: t.dxt"},
    {"OtherTag", [] { return withTag("XTF\x03"); }, "Unsupported NTF version: t.dxt"},
    {"ZeroWidth",
     [] {
         NtfSpec made = smallSpec(ntf::kA8R8G8B8);
         made.width = 0;
         return qv::testing::writeNtf(made);
     },
     "empty texture"},
    {"WidthAboveLimit",
     [] {
         NtfSpec made = smallSpec(ntf::kA8R8G8B8);
         made.width = 4097;
         return qv::testing::writeNtf(made);
     },
     "t.dxt: invalid count at 8: 4097 (max 4096)"},
    {"Format27",
     [] {
         NtfSpec made = smallSpec(ntf::kA8R8G8B8);
         made.format = 27;
         return qv::testing::writeNtf(made);
     },
     "Unsupported texture format: t.dxt"},
    // A 20-byte header claiming 4096 x 4096 fails before any pixel memory:
    // at the first row that is not there.
    {"HugeClaim",
     [] {
         NtfSpec made = smallSpec(ntf::kA8R8G8B8);
         made.width = made.height = 4096;
         made.topLevel = std::string(4096 * 4 * 2 + 10, '\0');
         return qv::testing::writeNtf(made);
     },
     "t.dxt: truncated at 32792"},
    {"BlocksRunOut", [] { return cut(qv::testing::writeNtf(smallSpec(ntf::kDxt5)), 3); }, "t.dxt: truncated at 40"},
    {"Version7RowShort", [] { return cut(qv::testing::writeNtf(smallSpec(ntf::kR5G6B5, 7)), 1); },
     "truncated NTF7 row"},
    {"Version7PayloadShort", [] { return cut(qv::testing::writeNtf(smallSpec(ntf::kDxt1, 7)), 1); },
     "Truncated NTF7 payload"},
    {"WebpSizeTwo", [] { return webpWithSize(2, std::string(20, 'x')); }, "Invalid WebP bounds: t.dxt"},
    {"WebpPastTheEnd", [] { return webpWithSize(100, std::string(20, 'x')); }, "Invalid WebP bounds: t.dxt"},
    {"WebpNoCodec", [] { return webpWithSize(24, "VP9 " + std::string(16, 'x')); }, "Unsupported WebP payload: t.dxt"},
    {"WebpTooWide",
     [] {
         RgbaImage wide{4097, 1, std::string(4097 * 4, '\x7f')};
         return qv::testing::writeWebp(wide);
     },
     "WebP dimensions: t.dxt"},
    // A sound header over a broken bitstream: the codec takes it, then the
    // decode fails.
    {"WebpBrokenBitstream",
     [] {
         SeededRandom random(9);
         std::string webp = qv::testing::writeWebp(qv::testing::exactImage(32, 32, ntf::kA8R8G8B8, random));
         for (std::size_t i = 30; i < webp.size(); ++i) webp[i] = '\xff';
         return webp;
     },
     "WebP decode failed: t.dxt"},
};

class BrokenTextureTest : public TextureTest, public ::testing::WithParamInterface<BrokenTexture> {};

// The image passed in stays as it was.
TEST_P(BrokenTextureTest, FailsWithItsTextAndKeepsTheImage) {
    TextureImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {1, 2, 3, 4};
    const std::string bytes = GetParam().bytes();
    EXPECT_EQ(decode(bytes, image), GetParam().message);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    qv::testing::writeSeed("asset_textures", GetParam().name, std::string(1, '\0') + bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenTextureTest, ::testing::ValuesIn(kBrokenTextures),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextureTest, Version7NeedsTheInstalledKey) {
    const std::string bytes = qv::testing::writeNtf(smallSpec(ntf::kDxt1, 7));
    TextureImage image;
    EXPECT_EQ(decode(bytes, image), "decoded, 0 left");
    installFormatSettings(FormatSettings{});
    EXPECT_EQ(decode(bytes, image), "Unsupported NTF version: t.dxt");
    FormatSettings otherKey;
    otherKey.textureKey = AssetKey{};
    installFormatSettings(otherKey);
    TextureImage wrong;
    EXPECT_EQ(decode(bytes, wrong), "decoded, 0 left");
    EXPECT_NE(wrong.pixels, image.pixels);
}

// A file the reader owns is left deciphered where the payload lay (raw rows
// one by one, block payloads whole); bytes the caller keeps stay as stored.
TEST_F(TextureTest, Version7PayloadsAreDecipheredInPlaceInOwnedFiles) {
    for (const std::uint32_t format : {ntf::kDxt1, ntf::kR5G6B5}) {
        SCOPED_TRACE(format);
        const NtfSpec enciphered = smallSpec(format, 7);
        NtfSpec clear = enciphered;
        clear.key.reset();
        const std::string stored = qv::testing::writeNtf(enciphered);
        ASSERT_NE(stored, qv::testing::writeNtf(clear));
        ByteReader owned(toVector(stored + "tail"), "t.dxt");
        TextureImage image;
        readTexture(image, owned);
        owned.seek(0);
        const std::span<const std::uint8_t> after = owned.bytes(owned.size());
        EXPECT_EQ(std::string(after.begin(), after.end()), qv::testing::writeNtf(clear) + "tail");

        ByteReader borrowed = ByteReader::over(std::string_view(stored), "t.dxt");
        TextureImage same;
        readTexture(same, borrowed);
        EXPECT_EQ(same.pixels, image.pixels);
    }
}

TEST_F(TextureTest, WebpStreamsDecodeAndStopAtTheirEnd) {
    SeededRandom random(12);
    const RgbaImage image = qv::testing::exactImage(33, 17, ntf::kA8R8G8B8, random);
    const std::string webp = qv::testing::writeWebp(image);
    TextureImage decoded;
    EXPECT_EQ(decode(webp + "after", decoded), "decoded, 5 left");
    EXPECT_EQ(decoded.width, 33);
    EXPECT_EQ(textOf(decoded.pixels), image.pixels);
    qv::testing::writeSeed("asset_textures", "webp", std::string(1, '\0') + webp);
}

// A loader over a map of files; a path it lacks throws like a missing asset.
AssetLoader filesLoader(const std::map<std::string, std::string>& files) {
    return [files](const std::string& path) {
        const auto found = files.find(path);
        if (found == files.end()) throw std::runtime_error("Asset unavailable: " + path);
        return toVector(found->second);
    };
}

std::string staticFailure(const std::map<std::string, std::string>& files, const std::string& path) {
    try {
        readStaticTexture(filesLoader(files), path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(read)";
}

TEST_F(TextureTest, RawImagesAreBoundedAndExact) {
    SeededRandom random(13);
    const RgbaImage image = qv::testing::exactImage(2, 2, ntf::kA8R8G8B8, random);
    const std::string file = qv::testing::writeRgbaFile(image);
    const TextureImage read = readStaticTexture(filesLoader({{"fx/a.rgba", file}}), "fx/a.rgba");
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(textOf(read.pixels), image.pixels);
    EXPECT_EQ(staticFailure({{"fx/a.rgba", file + "x"}}, "fx/a.rgba"), "fx/a.rgba: unexpected trailing bytes");
    EXPECT_EQ(staticFailure({{"fx/a.rgba", cut(file, 1)}}, "fx/a.rgba"), "fx/a.rgba: truncated at 8");
    RgbaImage wide{513, 1, std::string(513 * 4, '\0')};
    EXPECT_EQ(staticFailure({{"fx/w.rgba", qv::testing::writeRgbaFile(wide)}}, "fx/w.rgba"), "FX texture bounds");
    RgbaImage none{0, 1, ""};
    EXPECT_EQ(staticFailure({{"fx/n.rgba", qv::testing::writeRgbaFile(none)}}, "fx/n.rgba"), "FX texture bounds");
    // Not named ".rgba": a texture file, whatever it holds.
    EXPECT_EQ(staticFailure({{"fx/a.rgb", file}}, "fx/a.rgb"), "Unsupported NTF version: fx/a.rgb");
    EXPECT_EQ(staticFailure({}, "fx/b.rgba"), "Asset unavailable: fx/b.rgba");
    qv::testing::writeSeed("asset_textures", "rgba", "\x02" + file);
}

TEST_F(TextureTest, CompanionsServeOnlyTheirOwnSource) {
    SeededRandom random(14);
    const RgbaImage image = qv::testing::exactImage(16, 16, ntf::kDxt1, random);
    const std::string texture = qv::testing::writeNtf(qv::testing::ntfTexture(image, ntf::kDxt1, 3));
    const std::string payload = qv::testing::companionPayload(image);
    const std::string companionPath = qv::testing::ddsCompanionPath("item/a.dxt");
    const auto payloadOf = [&](const std::string& companion) {
        const TextureImage read = readStaticTexture(filesLoader({{"item/a.dxt", texture}, {companionPath, companion}}),
                                                    "item/a.dxt");
        EXPECT_EQ(textOf(read.pixels), image.pixels);
        return read.source ? textOf(*read.source) : std::string("(none)");
    };
    const std::string good = qv::testing::writeDdsCompanion(texture, payload);
    EXPECT_EQ(payloadOf(good), payload);
    std::string flipped = good;
    flipped[0] = char(flipped[0] ^ 1);
    EXPECT_EQ(payloadOf(flipped), "(none)");
    EXPECT_EQ(payloadOf(good.substr(0, 4)), "(none)");                        // no payload byte
    EXPECT_EQ(payloadOf(qv::testing::writeDdsCompanion(texture, "x")), "x");  // 5 bytes: the smallest
    const TextureImage alone = readStaticTexture(filesLoader({{"item/a.dxt", texture}}), "item/a.dxt");
    EXPECT_FALSE(alone.source);
}

TEST_F(TextureTest, StreamRecordsEndAfterTheirChains) {
    SeededRandom random(15);
    for (std::uint32_t format : {ntf::kDxt1, ntf::kDxt3, ntf::kDxt5, ntf::kR5G6B5, ntf::kX1R5G5B5, ntf::kA1R5G5B5,
                                 ntf::kA4R4G4B4}) {
        for (bool mipmaps : {false, true}) {
            SCOPED_TRACE(testing::Message() << format << (mipmaps ? " with mipmaps" : ""));
            const RgbaImage first = qv::testing::exactImage(32, 16, format, random);
            const RgbaImage second = qv::testing::exactImage(8, 8, format, random);
            const std::string bytes = qv::testing::writeStreamTexture(first, format, mipmaps) +
                                      qv::testing::writeStreamTexture(second, format, mipmaps);
            ByteReader reader(toVector(bytes), "zones/a.tct");
            TextureImage image;
            readStreamTexture(image, reader);
            EXPECT_EQ(textOf(image.pixels), first.pixels);
            readStreamTexture(image, reader);
            EXPECT_EQ(textOf(image.pixels), second.pixels);
            EXPECT_EQ(reader.remaining(), 0u);
            if (format == ntf::kDxt1) {
                qv::testing::writeSeed("asset_textures", mipmaps ? "stream-mips" : "stream", "\x01" + bytes);
            }
        }
    }
}

// A record narrower than 4 pixels counts no main chain but its top level is
// read: the next record starts after it.
TEST_F(TextureTest, NarrowStreamRecordsEndAfterTheirTopLevel) {
    SeededRandom random(16);
    const RgbaImage narrow = qv::testing::exactImage(2, 2, ntf::kR5G6B5, random);
    NtfSpec made = qv::testing::ntfTexture(narrow, ntf::kR5G6B5, 3);
    const std::string next = qv::testing::writeStreamTexture(qv::testing::exactImage(4, 4, ntf::kR5G6B5, random),
                                                             ntf::kR5G6B5, false);
    ByteReader reader(toVector(qv::testing::writeNtf(made) + next), "zones/a.gtt");
    TextureImage image;
    readStreamTexture(image, reader);
    EXPECT_EQ(textOf(image.pixels), narrow.pixels);
    EXPECT_EQ(reader.remaining(), next.size());
    readStreamTexture(image, reader);
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST_F(TextureTest, StreamRecordFailures) {
    SeededRandom random(17);
    const RgbaImage image = qv::testing::exactImage(8, 8, ntf::kDxt1, random);
    const auto failure = [](const std::string& bytes) {
        ByteReader reader(toVector(bytes), "zones/a.tct");
        TextureImage decoded;
        try {
            readStreamTexture(decoded, reader);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("(read)");
    };
    for (std::uint32_t format : {ntf::kDxt2, ntf::kDxt4, ntf::kA8R8G8B8, ntf::kX8R8G8B8, 27u}) {
        NtfSpec made = qv::testing::ntfTexture(image, ntf::kDxt1, 3);
        made.format = format;
        EXPECT_EQ(failure(qv::testing::writeNtf(made)), "Unsupported stream texture format") << format;
    }
    const std::string whole = qv::testing::writeStreamTexture(image, ntf::kDxt1, true);
    EXPECT_EQ(failure(cut(whole, 1)), "Truncated texture stream zones/a.tct");
    NtfSpec badFlag = qv::testing::ntfTexture(image, ntf::kDxt1, 3);
    badFlag.sixth = 2;
    EXPECT_EQ(failure(qv::testing::writeNtf(badFlag)), "zones/a.tct: invalid count at 20: 2 (max 1)");
    const std::string webp = qv::testing::writeWebp(image);
    ByteReader reader(toVector(webp + whole), "zones/a.tct");
    TextureImage decoded;
    readStreamTexture(decoded, reader);
    EXPECT_EQ(reader.remaining(), whole.size());
}

}  // namespace
}  // namespace m3
