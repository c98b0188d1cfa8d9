#include "core/sealed/sealed_vector.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace qv::core {
namespace {

TEST(SealedVectorTest, SealsRowsIntoReadOnlyPages) {
    SealedVector<std::array<int, 3>> table;
    table.add({1, 2, 3});
    table.add({4, 5, 6});
    table.seal();
    ASSERT_TRUE(table.sealed());
    const auto pages = table.pages();
    EXPECT_EQ(pages->count, 2u);
    EXPECT_TRUE(pages->protectedPages);
    EXPECT_EQ((*pages)[1][2], 6);
    EXPECT_EQ(table.stagedCount(), 0u);

    table.seal();
    EXPECT_EQ(table.pages(), pages) << "a second seal keeps the first pages";
    try {
        table.add({7, 8, 9});
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Table already sealed");
    }
    EXPECT_EQ(pages->count, 2u);
}

TEST(SealedVectorTest, EmptyTableSealsWithoutMemory) {
    SealedVector<std::string> table;
    table.seal();
    EXPECT_EQ(table.pages()->data, nullptr);
    EXPECT_EQ(table.pages()->count, 0u);
    EXPECT_THROW(table.add("x"), std::logic_error);
}

TEST(SealedVectorDeathTest, WritingASealedRowFaults) {
    SealedVector<int> table;
    table.add(41);
    table.seal();
    int* row = const_cast<int*>(&(*table.pages())[0]);
    EXPECT_DEATH(*row = 42, "");
    EXPECT_EQ((*table.pages())[0], 41);
}

struct Counted {
    static inline std::vector<int>* destroyed = nullptr;
    int id = 0;
    std::string padding = std::string(40, 'p');  // owns heap memory, so its destructor writes
    ~Counted() {
        if (destroyed != nullptr) destroyed->push_back(id);
    }
};

TEST(SealedVectorTest, LastHolderDestroysEachRowOnceLastFirst) {
    std::vector<int> destroyed;
    std::shared_ptr<const SealedVector<Counted>::Pages> pages;
    {
        SealedVector<Counted> table;
        table.add(Counted{1});
        table.add(Counted{2});
        table.add(Counted{3});
        table.seal();
        pages = table.pages();
    }
    Counted::destroyed = &destroyed;
    EXPECT_TRUE(destroyed.empty());
    pages.reset();
    Counted::destroyed = nullptr;
    EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1}));
}

}  // namespace
}  // namespace qv::core
