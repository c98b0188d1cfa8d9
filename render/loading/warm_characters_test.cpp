#include "render/loading/warm_characters.h"

#include <gtest/gtest.h>

#include "render/records/character.h"

namespace qv::render {
namespace {

TEST(WarmCharacters, OnlyTheBaseLookOfACachedRaceForTheSameRootIsCopied) {
    m3::Character warm;
    warm.name = "warm race 1";
    storeWarmCharacters("/patch/a", {{1, warm}});
    ASSERT_EQ(warmCharacterCount(), 1u);

    const struct Case {
        std::int32_t race, face, hair;
        const char* root;
        bool hit;
    } cases[] = {
        {1, 0, 0, "/patch/a", true},
        {1, 2, 0, "/patch/a", false},  // a face of its own needs the file
        {1, 0, 3, "/patch/a", false},  // a hair of its own too
        {2, 0, 0, "/patch/a", false},  // a race the cache lacks
        {1, 0, 0, "/patch/b", false},  // a cache of another root
        {1, 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + "/" + std::to_string(c.face) + "/" + std::to_string(c.hair) + " " +
                     c.root);
        m3::Character destination;
        destination.name = "untouched";
        const std::int32_t hitsBefore = characterCacheHits.load();
        EXPECT_EQ(warmCharacterCache(c.race, c.face, c.hair, c.root, destination), c.hit);
        EXPECT_EQ(destination.name, c.hit ? "warm race 1" : "untouched");
        EXPECT_EQ(characterCacheHits.load() - hitsBefore, c.hit ? 1 : 0);
    }
    storeWarmCharacters("", {});
    EXPECT_EQ(warmCharacterCount(), 0u);
}

}  // namespace
}  // namespace qv::render
