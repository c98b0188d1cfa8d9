#include "core/secure/wipe.h"

#include <gtest/gtest.h>

namespace {

TEST(SecureWipe, ClearsWholeCapacityOfShrunkText) {
    std::string secret(64, 'k');
    secret.resize(3);
    qv::core::secureWipe(secret);
    const char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.capacity(); ++i) EXPECT_EQ(bytes[i], '\0') << i;
}

TEST(SecureWipe, SecretStringMovesAndClears) {
    qv::core::SecretString a(std::string(40, 'p'));
    qv::core::SecretString b(std::move(a));
    EXPECT_EQ(b.view(), std::string(40, 'p'));
    EXPECT_TRUE(a.view().empty() || a.view().find_first_not_of('\0') == std::string::npos);
    b.clear();
    EXPECT_TRUE(b.empty());
}

TEST(SecureWipe, NullAndEmptyAreHarmless) {
    qv::core::secureWipe(nullptr, 10);
    std::string empty;
    qv::core::secureWipe(empty);
    SUCCEED();
}

}  // namespace
