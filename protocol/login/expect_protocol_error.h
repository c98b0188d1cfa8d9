#pragma once

#include <gtest/gtest.h>

#include <string>

#include "protocol/wire/protocol_error.h"

// Runs a statement that must throw ProtocolError with exactly this text and code.
#define EXPECT_PROTOCOL_ERROR(statement, text, errorCode)                          \
    do {                                                                           \
        try {                                                                      \
            statement;                                                             \
            ADD_FAILURE() << "no ProtocolError, expected: " << (text);             \
        } catch (const ::qv::core::protocol::ProtocolError& e) {                   \
            EXPECT_EQ(std::string(e.what()), std::string(text));                   \
            EXPECT_EQ(e.code, (errorCode));                                        \
        }                                                                          \
    } while (0)
