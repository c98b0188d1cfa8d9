#pragma once

// Checks shared by the tests of every packet reader and handler.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"

// Runs a statement that must throw ProtocolError with exactly this text and code.
#define QV_EXPECT_PROTOCOL_ERROR(statement, text, errorCode)                          \
    do {                                                                              \
        try {                                                                         \
            statement;                                                                \
            ADD_FAILURE() << "no ProtocolError from " #statement << ", expected: " << (text); \
        } catch (const ::qv::core::protocol::ProtocolError& error) {                  \
            EXPECT_EQ(std::string(error.what()), std::string(text));                  \
            EXPECT_EQ(error.code, (errorCode));                                       \
        }                                                                             \
    } while (false)

namespace qv::testing {

// Every prefix and many single-byte changes of a good packet are taken,
// ignored or refused with a ProtocolError: never a crash, an overread or
// another exception.
template <typename Offer>
void expectRobust(const std::vector<std::uint8_t>& good, Offer offer) {
    using Bytes = std::vector<std::uint8_t>;
    const auto check = [&](Bytes packet) {
        try {
            offer(std::move(packet));
        } catch (const ::qv::core::protocol::ProtocolError&) {
        }
    };
    for (std::size_t size = 1; size < good.size(); ++size) check(Bytes(good.begin(), good.begin() + size));
    for (std::size_t at = 1; at < good.size(); ++at) {
        for (const std::uint8_t value : {std::uint8_t{0}, std::uint8_t{0xFF}, std::uint8_t(good[at] ^ 1)}) {
            Bytes changed = good;
            changed[at] = value;
            check(changed);
        }
    }
}

}  // namespace qv::testing
