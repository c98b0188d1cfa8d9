#include "core/secure/wipe_guard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace qv::core {
namespace {

bool allZero(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

struct Grant {
    int wipes = 0;
    void wipe() { ++wipes; }
};

TEST(WipeGuardTest, WipesEveryKindOfSecretWhenAThrowLeavesTheScope) {
    std::string text(40, 't');
    std::u16string password(30, u'p');
    std::vector<unsigned char> bytes(24, 'b');
    std::array<std::uint8_t, 32> key;
    key.fill(0xAA);
    unsigned char raw[16];
    std::memset(raw, 'r', sizeof raw);
    Grant grant;
    const auto failingScope = [&] {
        const WipeGuard a(text), b(bytes), c(key), d(raw, sizeof raw), e(grant), f(password);
        throw std::runtime_error("send failed");
    };
    EXPECT_THROW(failingScope(), std::runtime_error);
    EXPECT_TRUE(allZero(text.data(), text.capacity()));
    EXPECT_TRUE(allZero(password.data(), password.capacity() * sizeof(char16_t)));
    EXPECT_TRUE(allZero(bytes.data(), bytes.capacity()));
    EXPECT_TRUE(allZero(key.data(), key.size()));
    EXPECT_TRUE(allZero(raw, sizeof raw));
    EXPECT_EQ(grant.wipes, 1);
}

TEST(WipeGuardTest, AReleasedSecretLivesOnAndAnUnreleasedOneGoesOnSuccessToo) {
    std::string handedOn(20, 'h');
    std::string scratch(20, 's');
    {
        WipeGuard keep(handedOn), drop(scratch);
        keep.release();
    }
    EXPECT_EQ(handedOn, std::string(20, 'h'));
    EXPECT_TRUE(allZero(scratch.data(), scratch.capacity()));
}

// A vector that grew inside the scope is wiped where its bytes are at the end.
TEST(WipeGuardTest, FollowsAContainerThatGrew) {
    std::vector<unsigned char> packet(2, 'p');
    {
        WipeGuard guard(packet);
        packet.resize(4096, 'q');
    }
    EXPECT_TRUE(allZero(packet.data(), packet.capacity()));
}

}  // namespace
}  // namespace qv::core
