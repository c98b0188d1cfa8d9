#include "assets/pack/pack_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "assets/source/asset_source.h"
#include "testing/fixtures/pack_writer.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::PackWriter;

std::string sample(std::size_t size, std::uint8_t seed) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = char((i * 31 + seed) ^ (i >> 7));
    return text;
}

// The fuzz target's "sealed" input: the harness adds the valid tag itself.
std::string sealedFuzzInput(const PackWriter& writer) {
    std::string input(1, '\x01');
    input.push_back(char(writer.header.version - 1));
    const std::uint32_t count = writer.entryCount.value_or(std::uint32_t(writer.records.size()));
    const std::string index = writer.plainIndex();
    for (int i = 0; i < 4; ++i) input.push_back(char(count >> (8 * i)));
    for (int i = 0; i < 4; ++i) input.push_back(char(index.size() >> (8 * i)));
    return input + index + writer.entryData();
}

void seedPack(const std::string& name, const PackWriter& writer) {
    qv::testing::writeSeed("pack_archive", "raw-" + name, std::string(1, '\0') + writer.build());
    qv::testing::writeSeed("pack_archive", "sealed-" + name, sealedFuzzInput(writer));
}

class PackArchiveTest : public ::testing::Test {
protected:
    std::string write(const std::string& bytes, const std::string& name = "test.pak") {
        return dir.write(name, bytes).string();
    }
    std::string write(const PackWriter& writer) { return write(writer.build()); }

    // The text of the AssetError that opening the bytes raises, or "" when it opens.
    std::string openError(const std::string& bytes) {
        try {
            PackArchive::open(write(bytes), PackSettings{});
            return "";
        } catch (const AssetError& error) {
            return error.what();
        }
    }
    std::string readError(const std::string& bytes, const std::string& name) {
        try {
            const auto archive = PackArchive::open(write(bytes), PackSettings{});
            archive->readEntry(archive->entries().at(name), "asset/path.bin");
            return "";
        } catch (const AssetError& error) {
            return error.what();
        }
    }

    qv::testing::TempDir dir;
};

TEST_F(PackArchiveTest, EntriesReadBackInBothVersions) {
    for (const std::uint32_t version : {1u, 2u}) {
        PackWriter writer(version);
        const std::string big = sample(300000, 3);
        writer.add("live/ui/a.json", "{\"a\":1}");
        writer.add("live/tables/big.bin", big, true);
        writer.add("live/tables/raw.bin", big);
        writer.add("live/empty.txt", "");
        writer.add("live/empty.z", "", true);
        writer.add("live/odd.bin", sample(17, 9));
        const auto archive = PackArchive::open(write(writer), PackSettings{});
        EXPECT_EQ(archive->version(), version);
        ASSERT_EQ(archive->entries().size(), writer.records.size());
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"live/ui/a.json", "{\"a\":1}"}, {"live/tables/big.bin", big},    {"live/tables/raw.bin", big},
            {"live/empty.txt", ""},          {"live/empty.z", ""},             {"live/odd.bin", sample(17, 9)}};
        for (const auto& [path, content] : expected) {
            const std::string name = version == 2 ? packLookupDigest(PackSettings{}, path) : path;
            const auto& entry = archive->entries().at(name);
            EXPECT_EQ(archive->readEntry(entry, path), content) << path << " v" << version;
            EXPECT_EQ(entry.derivationName, version == 2 ? name : "");
        }
    }
}

TEST_F(PackArchiveTest, EmptyEntriesHaveTheirMinimalStoredSize) {
    PackWriter v1(1);
    EXPECT_EQ(v1.add("e", "").storedSize, 0u);
    PackWriter v2(2);
    EXPECT_EQ(v2.add("e", "").storedSize, 32u);
    EXPECT_EQ(readError(v1.build(), "e"), "");
    EXPECT_EQ(readError(v2.build(), packLookupDigest(PackSettings{}, "e")), "");
}

TEST_F(PackArchiveTest, UnreadableOrForeignFilesAreInvalidPacks) {
    PackWriter writer(2);
    writer.add("a", "alpha");
    const std::string good = writer.build();
    std::string versionMismatch = good;
    versionMismatch.replace(0, 8, "QVPAK001");  // magic of version 1, version field 2
    std::string unknownMagic = good;
    unknownMagic.replace(0, 8, "QVPAK003");
    std::string unknownVersion = good;
    unknownVersion[8] = 3;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"95 bytes", good.substr(0, 95)},
        {"version field disagrees with magic", versionMismatch},
        {"unknown magic", unknownMagic},
        {"unknown version", unknownVersion},
        {"not a pack", std::string(200, 'x')},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(openError(bytes).rfind("Geçersiz paket: ", 0), 0u) << name << ": " << openError(bytes);
    seedPack("minimal", writer);
    for (const std::uint32_t version : {1u, 2u}) {
        PackWriter several(version);
        several.add("live/ui/a.json", "{\"a\":1}");
        several.add("live/tables/t.tsv", sample(300, 1), true);
        several.add("live/empty.txt", "");
        seedPack("several-v" + std::to_string(version), several);
    }

    try {
        PackArchive::open((dir / "missing.pak").string(), PackSettings{});
        ADD_FAILURE();
    } catch (const AssetError& error) {
        EXPECT_EQ(std::string(error.what()), "Paket açılamadı: " + (dir / "missing.pak").string());
    }
}

TEST_F(PackArchiveTest, AnyChangeToTheAuthenticatedBytesFailsTheIntegrityCheck) {
    for (const std::uint32_t version : {1u, 2u}) {
        PackWriter writer(version);
        writer.add("live/a.bin", sample(100, 1));
        writer.add("live/b.bin", sample(50, 2));
        const std::string good = writer.build();
        const std::size_t indexOffset = 64 + writer.entryData().size();
        std::vector<std::size_t> positions;
        for (std::size_t i = 12; i < 16; ++i) positions.push_back(i);  // entry count
        for (std::size_t i = 32; i < 64; ++i) positions.push_back(i);  // index counter and salt (used or not)
        for (std::size_t i = indexOffset; i < good.size(); ++i) positions.push_back(i);  // index and tag
        for (const std::size_t at : positions) {
            std::string bad = good;
            bad[at] = char(bad[at] ^ 0x01);
            const std::string error = openError(bad);
            EXPECT_EQ(error, "Paket bütünlüğü doğrulanamadı: " + (dir / "test.pak").string())
                << "v" << version << " byte " << at;
            if (!error.empty() && at == indexOffset) seedPack("tampered-v" + std::to_string(version), writer);
        }
        // A different secret or label set cannot open the pack either.
        PackSettings otherKey;
        otherKey.keyMaterial[0] ^= 1;
        PackSettings otherLabels;
        otherLabels.labels.v1Mac[0] = 'X';
        otherLabels.labels.v2OuterMac[0] = 'X';
        for (const PackSettings* settings : {&otherKey, &otherLabels}) {
            EXPECT_THROW(PackArchive::open(write(good), *settings), AssetError);
        }
    }
}

TEST_F(PackArchiveTest, PacksWrittenWithOtherSettingsOpenWithThoseSettings) {
    PackSettings custom;
    custom.keyMaterial.fill(0x42);
    custom.labels.v2InnerCipher = packLabel("another-inner-16");
    custom.labels.lookup = packLabel("other-lookup!");
    PackWriter writer(2, custom);
    writer.add("live/a.txt", "custom");
    const std::string path = write(writer);
    const auto archive = PackArchive::open(path, custom);
    EXPECT_EQ(archive->readEntry(archive->entries().at(packLookupDigest(custom, "live/a.txt")), "a"), "custom");
    EXPECT_NE(packLookupDigest(custom, "live/a.txt"), packLookupDigest(PackSettings{}, "live/a.txt"));
    EXPECT_THROW(PackArchive::open(path, PackSettings{}), AssetError);
}

TEST_F(PackArchiveTest, IndexBoundsAreCheckedBeforeAnythingIsRead) {
    PackWriter writer(1);
    writer.add("a", sample(64, 4));
    const std::string good = writer.build();
    auto withField = [&](std::size_t at, std::uint64_t value) {
        std::string bad = good;
        for (int i = 0; i < 8; ++i) bad[at + i] = char(value >> (8 * i));
        return bad;
    };
    const std::uint64_t indexOffset = 64 + writer.entryData().size();
    const std::uint64_t indexSize = good.size() - indexOffset - 32;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"index inside the header", withField(16, 63)},
        {"index past the tag", withField(16, good.size() - 31)},
        {"huge index offset", withField(16, ~0ull)},
        {"index size too large", withField(24, indexSize + 1)},
        {"index size above 64 MiB", withField(24, (64ull << 20) + 1)},
        {"huge index size", withField(24, ~0ull)},
        {"truncated file", good.substr(0, good.size() - 1)},
        {"truncated inside entry data", good.substr(0, 100)},
        {"trailing byte", good + "x"},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(openError(bytes), "Paket indeksi sınır dışı: " + (dir / "test.pak").string()) << name;
        qv::testing::writeSeed("pack_archive", std::string("bounds-") + name, std::string(1, '\0') + bytes);
    }
}

TEST_F(PackArchiveTest, RecordCountsMustMatchTheIndex) {
    const std::string path = (dir / "test.pak").string();
    PackWriter empty(2);
    EXPECT_EQ(openError(empty.build()), "");
    EXPECT_TRUE(PackArchive::open(write(empty), PackSettings{})->entries().empty());

    struct Case {
        const char* name;
        std::function<void(PackWriter&)> damage;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"one record more than stored", [](PackWriter& w) { w.entryCount = 3; }, "Paket indeksi bozuk: " + path},
        {"count of 2^32 - 1", [](PackWriter& w) { w.entryCount = 0xffffffffu; }, "Paket indeksi bozuk: " + path},
        {"one byte of a next record", [](PackWriter& w) { w.entryCount = 3, w.indexTail = "\x05"; },
         "Paket indeksi bozuk: " + path},
        {"name longer than the index", [](PackWriter& w) { w.entryCount = 3, w.indexTail = std::string("\xff\xff", 2) + std::string(80, 'a'); },
         "Paket indeksi bozuk: " + path},
        {"count 0 with records", [](PackWriter& w) { w.entryCount = 0; }, "Paket indeksi fazlalık içeriyor: " + path},
        {"surplus bytes", [](PackWriter& w) { w.indexTail = "zz"; }, "Paket indeksi fazlalık içeriyor: " + path},
    };
    for (const auto& c : cases) {
        PackWriter writer(1);
        writer.add("a", "alpha");
        writer.add("b", "beta");
        c.damage(writer);
        EXPECT_EQ(openError(writer.build()), c.error) << c.name;
        seedPack(std::string("count-") + c.name, writer);
    }
}

TEST_F(PackArchiveTest, InconsistentRecordsAreRefused) {
    struct Case {
        const char* name;
        std::uint32_t version;
        std::function<void(qv::testing::PackRecord&)> damage;
        std::string error;  // empty: "Paket kaydı bozuk: " + the record's name
    };
    const std::vector<Case> cases = {
        {"data inside the header", 1, [](auto& r) { r.dataOffset = 63; }, ""},
        {"data running into the index", 1, [](auto& r) { r.storedSize += 200, r.size += 200; }, ""},
        {"data offset past the index", 1, [](auto& r) { r.dataOffset = ~0ull - 2; }, ""},
        {"unknown compression", 1, [](auto& r) { r.compression = 2; }, ""},
        {"stored size differs from size", 1, [](auto& r) { r.size -= 1; }, ""},
        {"version 2 without room for the tag", 2, [](auto& r) { r.storedSize = 31, r.size = 0, r.compression = 1; }, ""},
        {"version 2 stored size without the tag", 2, [](auto& r) { r.size += 32; }, ""},
        {"size above 64 MiB", 1, [](auto& r) { r.compression = 1, r.size = (64u << 20) + 1; }, "Paket boyutu sınır dışı"},
        {"upper-case name", 2, [](auto& r) { r.name[0] = 'A'; }, "Geçersiz paket kimliği"},
        {"short name", 2, [](auto& r) { r.name.pop_back(); }, "Geçersiz paket kimliği"},
        {"non-hex name", 2, [](auto& r) { r.name[5] = 'g'; }, "Geçersiz paket kimliği"},
        {"duplicate name", 1, [](auto& r) { r.name = "a"; }, "Tekrarlı paket kaydı"},
    };
    for (const auto& c : cases) {
        PackWriter writer(c.version);
        writer.add("a", sample(40, 1));
        auto& record = writer.add("b", sample(60, 2));
        c.damage(record);
        const std::string expected = c.error.empty() ? "Paket kaydı bozuk: " + record.name : c.error;
        EXPECT_EQ(openError(writer.build()), expected) << c.name;
        seedPack(std::string("record-") + c.name, writer);
    }
}

TEST_F(PackArchiveTest, DamagedEntryBytesAreReportedByLayer) {
    const std::string asset = "asset/path.bin";
    struct Case {
        const char* name;
        std::uint32_t version;
        bool compress;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"version 2 stored", 2, false, "Paket içerik MAC hatası: " + asset},
        {"version 2 compressed", 2, true, "Paket içerik MAC hatası: " + asset},
        {"version 1 stored", 1, false, "Paket verisi doğrulanamadı: " + asset},
        {"version 1 compressed", 1, true, "Paket verisi açılamadı: " + asset},
    };
    for (const auto& c : cases) {
        PackWriter writer(c.version);
        const auto& record = writer.add("x", sample(5000, 5), c.compress);
        std::string bytes = writer.build();
        bytes[record.dataOffset + 20] = char(bytes[record.dataOffset + 20] ^ 0x40);
        EXPECT_EQ(readError(bytes, record.name), c.error) << c.name;
    }
}

TEST_F(PackArchiveTest, ContentMustMatchItsRecordedSizeAndDigest) {
    const std::string asset = "asset/path.bin";
    for (const std::uint32_t version : {1u, 2u}) {
        PackWriter writer(version);
        auto& wrongDigest = writer.add("d", "content");
        wrongDigest.digest[0] ^= 1;
        auto& shortSize = writer.add("s", sample(1000, 1), true);
        shortSize.size -= 1;
        auto& longSize = writer.add("l", sample(1000, 2), true);
        longSize.size += 1;
        const std::string bytes = writer.build();
        // Version 2 derives its inner keys from the digest, so a wrong one breaks the inner tag.
        EXPECT_EQ(readError(bytes, wrongDigest.name),
                  (version == 2 ? "Paket içerik MAC hatası: " : "Paket verisi doğrulanamadı: ") + asset);
        if (version == 1) {
            EXPECT_EQ(readError(bytes, shortSize.name), "Paket verisi açılamadı: " + asset);
            EXPECT_EQ(readError(bytes, longSize.name), "Paket verisi açılamadı: " + asset);
        }
    }
}

TEST_F(PackArchiveTest, AFileThatShrinksAfterOpeningCannotBeRead) {
    PackWriter writer(2);
    const auto& record = writer.add("x", sample(4000, 1));
    const std::string path = write(writer);
    const auto archive = PackArchive::open(path, PackSettings{});
    std::filesystem::resize_file(path, 100);
    try {
        archive->readEntry(archive->entries().at(record.name), "live/x.bin");
        ADD_FAILURE();
    } catch (const AssetError& error) {
        EXPECT_STREQ(error.what(), "Paket okunamadı: live/x.bin");
    }
}

TEST_F(PackArchiveTest, ThreadsReadDifferentEntriesAtOnce) {
    PackWriter writer(2);
    std::vector<std::string> contents;
    for (int i = 0; i < 8; ++i) {
        contents.push_back(sample(20000 + 1000 * i, std::uint8_t(i)));
        writer.add("live/e" + std::to_string(i), contents.back(), i % 2 == 0);
    }
    const auto archive = PackArchive::open(write(writer), PackSettings{});
    std::vector<int> failures(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const int i = (t + round) % 8;
                const auto& entry = archive->entries().at(writer.records[std::size_t(i)].name);
                if (archive->readEntry(entry, "e") != contents[std::size_t(i)]) ++failures[std::size_t(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[std::size_t(t)], 0) << "thread " << t;
}

TEST(PackLookupDigest, NormalisesSlashesPrefixesAndCase) {
    const PackSettings settings;
    const std::string name = packLookupDigest(settings, "data/live/x.png");
    EXPECT_EQ(name.size(), 64u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    for (const char* spelling : {"Data\\Live\\X.PNG", "./data/live/x.png", "/data/live/x.png", "././/DATA/live/x.png"})
        EXPECT_EQ(packLookupDigest(settings, spelling), name) << spelling;
    EXPECT_NE(packLookupDigest(settings, "data/live/y.png"), name);
    EXPECT_NE(packLookupDigest(settings, "data//live/x.png"), name);
    PackSettings other;
    other.keyMaterial[31] ^= 1;
    EXPECT_NE(packLookupDigest(other, "data/live/x.png"), name);
}

}  // namespace
}  // namespace qv::core
