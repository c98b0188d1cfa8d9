#include "assets/pack/aes256_ctr.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/crypto/aes_key_schedule.h"
#include "core/crypto/hex.h"

namespace qv::core {
namespace {

std::vector<std::uint8_t> fromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string hexOf(const std::vector<std::uint8_t>& bytes) { return toHex(bytes.data(), bytes.size()); }

struct Schedule {
    explicit Schedule(std::string_view keyHex) { expandAesKey256(bytes, fromHex(keyHex).data()); }
    std::uint8_t bytes[kAes256ScheduleSize];
};

const char* kCountingKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

TEST(Aes256EncryptBlock, Fips197Example) {
    const Schedule schedule(kCountingKey);
    const auto plain = fromHex("00112233445566778899aabbccddeeff");
    std::vector<std::uint8_t> cipher(16);
    aes256EncryptBlock(schedule.bytes, plain.data(), cipher.data());
    EXPECT_EQ(hexOf(cipher), "8ea2b7ca516745bfeafc49904b496089");
}

using CtrPath = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t);

std::vector<std::pair<const char*, CtrPath>> paths() {
    std::vector<std::pair<const char*, CtrPath>> all = {{"portable", detail::aes256CtrPortable}};
    if (detail::cpuHasAesInstructions()) all.emplace_back("aes-ni", detail::aes256CtrAesNi);
    return all;
}

struct CtrVector {
    const char* name;
    const char* key;
    const char* counter;
    const char* plain;
    const char* cipher;
};

// SP 800-38A F.5.5, then key streams with carries across the 64-bit halves
// and the wrap at 2^128 (from `openssl enc -aes-256-ctr`; 100 and 48 zero bytes).
const CtrVector kCtrVectors[] = {
    {"sp800-38a", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c52b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6"},
    {"carry into the high half", kCountingKey, "00000000000000ffffffffffffffffff", nullptr,
     "4af318c9e0b6a3f58d4f015b18589e56183c487bd9d28ff92c8c3194e613a13c63d599631d1e1df1878c903359e8c189f88f606fae3f7ba2"
     "1aebf2817903cbe5e72f343bb62c5ba029b926caaec664a2cb5440cc4008b3c667f41eddffeab2287ebe2460"},
    {"wrap at 2^128", kCountingKey, "ffffffffffffffffffffffffffffffff", nullptr,
     "e999e41d4ca770da5387117b5d8f57eef29000b62a499fd0a9f39a6add2e7780f05d76ae4ab99fe5a6f69b3148c2363d"},
};

TEST(Aes256Ctr, KnownVectorsOnEveryPath) {
    for (const auto& v : kCtrVectors) {
        const Schedule schedule(v.key);
        const auto counter = fromHex(v.counter);
        const auto expected = fromHex(v.cipher);
        const auto plain = v.plain ? fromHex(v.plain) : std::vector<std::uint8_t>(expected.size());
        for (const auto& [pathName, path] : paths()) {
            auto data = plain;
            path(schedule.bytes, counter.data(), data.data(), data.size());
            EXPECT_EQ(hexOf(data), hexOf(expected)) << v.name << " on " << pathName;
        }
        auto data = plain;
        aes256Ctr(schedule.bytes, counter.data(), 0, data.data(), data.size());
        EXPECT_EQ(hexOf(data), hexOf(expected)) << v.name;
        aes256Ctr(schedule.bytes, counter.data(), 0, data.data(), data.size());
        EXPECT_EQ(data, plain) << v.name << ": a second pass must undo the first";
    }
}

TEST(Aes256Ctr, StartOffsetContinuesTheSameKeyStream) {
    const Schedule schedule(kCountingKey);
    const auto counter = fromHex("00000000000000fffffffffffffffff0");
    std::vector<std::uint8_t> whole(1000);
    aes256Ctr(schedule.bytes, counter.data(), 0, whole.data(), whole.size());
    for (const std::size_t offset : {1u, 15u, 16u, 17u, 255u, 256u, 999u}) {
        std::vector<std::uint8_t> part(whole.size() - offset);
        aes256Ctr(schedule.bytes, counter.data(), offset, part.data(), part.size());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + std::ptrdiff_t(offset))) << offset;
    }
}

TEST(Aes256Ctr, PathsAgreeOnEveryLength) {
    if (!detail::cpuHasAesInstructions()) GTEST_SKIP() << "no AES-NI on this CPU";
    std::mt19937 random(11);
    const Schedule schedule(kCountingKey);
    for (const std::size_t size : {0u, 1u, 15u, 16u, 127u, 128u, 129u, 1000u, 4096u + 7u}) {
        std::vector<std::uint8_t> counter(16), a(size);
        for (auto& byte : counter) byte = std::uint8_t(random());
        counter[15] = 0xf9;
        for (auto& byte : a) byte = std::uint8_t(random());
        auto b = a;
        detail::aes256CtrPortable(schedule.bytes, counter.data(), a.data(), a.size());
        detail::aes256CtrAesNi(schedule.bytes, counter.data(), b.data(), b.size());
        EXPECT_EQ(a, b) << size;
    }
}

}  // namespace
}  // namespace qv::core
