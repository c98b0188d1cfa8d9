#include "core/table/sealed_vector.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::core {
namespace {

// Permissions of the mapping that holds `address`, as /proc/self/maps shows them.
std::string permissionsAt(const void* address) {
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        const std::size_t dash = range.find('-');
        const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (target >= start && target < end) return permissions;
    }
    return "unmapped";
}

// A row that records its copies and destructions, and can be told to fail a copy.
struct Tracked {
    static std::vector<int> destroyed;
    static int copiesUntilFailure;

    explicit Tracked(int id_) : id(id_) {}
    Tracked(const Tracked& other) : id(other.id) {
        if (copiesUntilFailure >= 0 && copiesUntilFailure-- == 0) throw std::runtime_error("copy failed");
    }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { destroyed.push_back(id); }

    int id;
};
std::vector<int> Tracked::destroyed;
int Tracked::copiesUntilFailure = -1;

TEST(SealedVector, SealedRowsAreCopiesOnReadOnlyPages) {
    SealedVector<std::array<int, 3>> weapons;
    weapons.reserve(1000);
    for (int i = 0; i < 1000; ++i) weapons.add({i, i * 2, -i});
    EXPECT_FALSE(weapons.sealed());
    weapons.seal();

    ASSERT_TRUE(weapons.sealed());
    EXPECT_TRUE(weapons.staging().empty());
    const auto& pages = *weapons.pages();
    ASSERT_EQ(pages.count, 1000u);
    EXPECT_EQ(pages.byteSize, 1000u * sizeof(std::array<int, 3>));
    EXPECT_TRUE(pages.protectedPages);
    EXPECT_EQ(pages[999], (std::array<int, 3>{999, 1998, -999}));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data) % 4096, 0u);
    EXPECT_EQ(permissionsAt(pages.data).substr(0, 3), "r--");
    EXPECT_EQ(permissionsAt(&pages[999]).substr(0, 3), "r--");

    EXPECT_THROW(weapons.add({1, 2, 3}), std::logic_error);
    EXPECT_EQ(weapons.pages()->count, 1000u);
}

TEST(SealedVector, EmptyTableSealsWithoutMemory) {
    SealedVector<std::string> table;
    table.seal();
    ASSERT_TRUE(table.sealed());
    EXPECT_EQ(table.pages()->data, nullptr);
    EXPECT_EQ(table.pages()->count, 0u);
    EXPECT_FALSE(table.pages()->protectedPages);
    try {
        table.add("late");
        FAIL() << "adding to a sealed table must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Table already sealed");
    }
}

TEST(SealedVector, SealingTwiceKeepsTheFirstPages) {
    SealedVector<std::string> names;
    names.add("kılıç");
    names.add(std::string(100, 'z'));
    names.seal();
    const auto first = names.pages();
    names.seal();
    EXPECT_EQ(names.pages(), first);
    EXPECT_EQ((*first)[0], "kılıç");
    EXPECT_EQ((*first)[1], std::string(100, 'z'));
}

// Size, emptiness and index access read the staged rows before sealing and
// the pages after, and a copy made either side reads the same rows.
TEST(SealedVector, AccessReadsStagingThenPages) {
    SealedVector<std::string> clips;
    EXPECT_TRUE(clips.empty());
    clips.add("idle");
    clips.add("walk");
    const SealedVector<std::string> staged = clips;
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_FALSE(clips.empty());
    EXPECT_EQ(&clips[1], &clips.staging()[1]);
    clips.seal();
    const SealedVector<std::string> sealedCopy = clips;
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(&clips[1], &(*clips.pages())[1]);
    EXPECT_EQ(&sealedCopy[1], &clips[1]);
    EXPECT_EQ(staged[1], "walk");
    EXPECT_FALSE(staged.sealed());

    SealedVector<std::string> none;
    none.seal();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
}

TEST(SealedVector, PagesOutliveTheTableAndReleaseEachRowOnceLastFirst) {
    std::shared_ptr<const SealedVector<Tracked>::Pages> pages;
    {
        SealedVector<Tracked> table;
        for (int i = 0; i < 5; ++i) table.add(Tracked(i));
        table.seal();
        pages = table.pages();
        Tracked::destroyed.clear();  // the staged rows and temporaries are gone by now
    }
    EXPECT_TRUE(Tracked::destroyed.empty());
    EXPECT_EQ((*pages)[4].id, 4);
    const void* block = pages->data;
    pages.reset();
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(permissionsAt(block), "unmapped");
}

TEST(SealedVector, FailedCopyLeavesTheTableOpenAndReleasesTheCopies) {
    SealedVector<Tracked> table;
    for (int i = 0; i < 4; ++i) table.add(Tracked(i));
    Tracked::destroyed.clear();
    Tracked::copiesUntilFailure = 2;  // the third copy fails
    EXPECT_THROW(table.seal(), std::runtime_error);
    Tracked::copiesUntilFailure = -1;

    EXPECT_FALSE(table.sealed());
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{1, 0}));
    ASSERT_EQ(table.staging().size(), 4u);
    table.add(Tracked(4));
    table.seal();
    EXPECT_EQ(table.pages()->count, 5u);
}

using SealedVectorDeathTest = ::testing::Test;

TEST_F(SealedVectorDeathTest, WritingASealedRowFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SealedVector<std::array<int, 3>> table;
    table.add({1, 2, 3});
    table.seal();
    auto* row = const_cast<std::array<int, 3>*>(table.pages()->data);
    EXPECT_DEATH({ (*row)[0] = 42; }, "");
    EXPECT_EQ((*table.pages())[0][0], 1);
}

}  // namespace
}  // namespace qv::core
