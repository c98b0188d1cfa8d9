#include "session/clansymbol/clan_symbol_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/image/decoders.h"
#include "core/image/jpeg_encode_test_support.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/fixtures/image_writer.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSide = 16;

Bytes symbolData(std::uint16_t clanId, std::uint16_t version, const std::string& image, std::uint16_t format = 1,
                 std::uint16_t layout = 1) {
    protocol::Writer writer;
    writer.u8(0x3C).u8(0x23).u16(layout).u16(format).u16(clanId).u16(version);
    writer.u16(static_cast<std::uint16_t>(image.size())).bytes(image);
    return writer.take();
}

bool offer(ClanSymbolState& state, Bytes packet, std::uint64_t* left = nullptr) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    const bool taken = state.accept(opcode, reader);
    if (left) *left = reader.remaining();
    return taken;
}

ClanSymbolEntry pendingEntry(std::int32_t clanId, std::int32_t version, std::int32_t format = 0) {
    ClanSymbolEntry entry;
    entry.clanId = clanId;
    entry.requestedVersion = version;
    entry.format = format;
    entry.pending = true;
    entry.errorText = "waiting";
    return entry;
}

// An opaque 16x16 picture with a different colour in every pixel.
std::string symbolRgba() {
    std::string rgba;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            rgba += static_cast<char>(x * 16);
            rgba += static_cast<char>(y * 16);
            rgba += static_cast<char>((x ^ y) * 8);
            rgba += '\xFF';
        }
    }
    return rgba;
}

std::string symbolBgr(bool withAlpha) {
    const std::string rgba = symbolRgba();
    std::string out;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        out += rgba[i + 2];
        out += rgba[i + 1];
        out += rgba[i];
        if (withAlpha) out += rgba[i + 3];
    }
    return out;
}

std::string symbolJpeg() {
    const std::string rgba = symbolRgba();
    std::string rgb;
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.append(rgba, i, 3);
    return test::libjpegEncode(rgb, kSide, kSide, {.quality = 95});
}

std::string pixelsOf(const RgbaImage& image) {
    return {reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size()};
}

using qv::testing::expectRobust;

TEST(ClanSymbolStateTest, StoredSymbolsDecodeToThePicturesSent) {
    using Decoder = RgbaImage (*)(const std::string&);
    testing::BmpSpec bmp;
    bmp.width = kSide;
    bmp.height = -kSide;
    bmp.rows = symbolBgr(false);
    testing::TgaSpec tga;
    tga.width = kSide;
    tga.height = kSide;
    tga.descriptor = 0x28;  // top-left origin, 8 alpha bits
    tga.pixels = symbolBgr(true);
    const struct {
        const char* name;
        std::string file;
        Decoder decode;
        bool exact;
    } cases[] = {
        {"png", testing::writePngRgba(kSide, kSide, symbolRgba()), decodePng, true},
        {"bmp", testing::writeBmp(bmp), decodeBmp, true},
        {"tga", testing::writeTga(tga), decodeTga, true},
        {"jpeg", symbolJpeg(), decodeJpeg, false},
    };
    std::int32_t clanId = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.file.size(), 2400u);
        ClanSymbolState state(nullptr);
        state.entries[clanId] = pendingEntry(clanId, 12);
        ASSERT_TRUE(offer(state, symbolData(static_cast<std::uint16_t>(clanId), 12, c.file, 2)));
        const ClanSymbolEntry& entry = state.entries.at(clanId);
        EXPECT_FALSE(entry.pending);
        EXPECT_EQ(entry.format, 2);
        EXPECT_EQ(entry.errorText, "");
        EXPECT_EQ(state.revision, 1);
        EXPECT_EQ(entry.image, c.file);

        const RgbaImage image = c.decode(entry.image);
        ASSERT_EQ(image.width, kSide);
        ASSERT_EQ(image.height, kSide);
        const std::string expected = symbolRgba();
        if (c.exact) {
            EXPECT_EQ(pixelsOf(image), expected);
        } else {
            // Lossy: every sample stays near the source.
            const std::string got = pixelsOf(image);
            ASSERT_EQ(got.size(), expected.size());
            int worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                worst = std::max(worst, std::abs(int(std::uint8_t(got[i])) - int(std::uint8_t(expected[i]))));
            }
            EXPECT_LE(worst, 24);
        }
        ++clanId;
    }
}

TEST(ClanSymbolStateTest, UnrequestedOrStaleSymbolsChangeNothing) {
    const std::string image(40, 'x');
    const struct {
        const char* name;
        bool present;
        ClanSymbolEntry entry;
        Bytes packet;
    } cases[] = {
        {"no entry", false, {}, symbolData(5, 3, image)},
        {"not pending", true, [] { ClanSymbolEntry e = pendingEntry(5, 3); e.pending = false; return e; }(),
         symbolData(5, 3, image)},
        {"other version", true, pendingEntry(5, 4), symbolData(5, 3, image)},
        {"other format", true, pendingEntry(5, 3, 2), symbolData(5, 3, image, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClanSymbolState state(nullptr);
        if (c.present) state.entries[5] = c.entry;
        std::uint64_t left = 99;
        EXPECT_TRUE(offer(state, c.packet, &left));
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(state.revision, 0);
        EXPECT_EQ(state.entries.size(), c.present ? 1u : 0u);
        if (c.present) {
            EXPECT_EQ(state.entries.at(5).image, "");
            EXPECT_EQ(state.entries.at(5).pending, c.entry.pending);
        }
    }
    // A known format that matches is refreshed.
    ClanSymbolState state(nullptr);
    state.entries[5] = pendingEntry(5, 3, 1);
    EXPECT_TRUE(offer(state, symbolData(5, 3, image, 1)));
    EXPECT_EQ(state.entries.at(5).image, image);
}

TEST(ClanSymbolStateTest, SizeLimitAndHeaderBounds) {
    ClanSymbolState largest(nullptr);
    largest.entries[9] = pendingEntry(9, 1);
    EXPECT_TRUE(offer(largest, symbolData(9, 1, std::string(2400, '\x7F'))));
    EXPECT_EQ(largest.entries.at(9).image.size(), 2400u);

    Bytes longer = symbolData(9, 1, std::string(12, 'a'));
    longer.push_back('b');  // the length no longer matches the bytes left
    Bytes shorter = symbolData(9, 1, std::string(12, 'a'));
    shorter.pop_back();
    const struct {
        const char* name;
        Bytes packet;
    } cases[] = {
        {"2401 bytes", symbolData(9, 1, std::string(2401, 'a'))},
        {"no image", symbolData(9, 1, "")},
        {"length below the bytes left", longer},
        {"length above the bytes left", shorter},
        {"layout 2", symbolData(9, 1, "abc", 1, 2)},
        {"format 0", symbolData(9, 1, "abc", 0)},
        {"format 3", symbolData(9, 1, "abc", 3)},
        {"clan 0", symbolData(0, 1, "abc")},
        {"version 0", symbolData(9, 0, "abc")},
        {"short header", Bytes{0x3C, 0x23, 1, 0, 1, 0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClanSymbolState state(nullptr);
        state.entries[9] = pendingEntry(9, 1);
        QV_EXPECT_PROTOCOL_ERROR(offer(state, c.packet), "Invalid Lumora clan symbol packet", 0);
        EXPECT_TRUE(state.entries.at(9).pending);
        EXPECT_EQ(state.revision, 0);
    }
}

TEST(ClanSymbolStateTest, OtherPacketsAreNotTaken) {
    ClanSymbolState state(nullptr);
    for (Bytes packet : {Bytes{0x3C}, Bytes{0x3C, 0x1A, 1, 0}, Bytes{0x3D, 0x23, 1, 0}}) {
        std::uint64_t left = 0;
        const std::size_t size = packet.size();
        EXPECT_FALSE(offer(state, std::move(packet), &left));
        EXPECT_EQ(left, size - 1);
    }
}

TEST(ClanSymbolStateTest, DamagedPacketsFailCleanly) {
    expectRobust(symbolData(9, 1, testing::writePngRgba(kSide, kSide, symbolRgba())), [](Bytes packet) {
        ClanSymbolState state(nullptr);
        state.entries[9] = pendingEntry(9, 1);
        offer(state, std::move(packet));
    });
}

}  // namespace
}  // namespace qv::core
