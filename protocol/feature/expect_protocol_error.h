#pragma once

#include <string>

#include <gtest/gtest.h>

#include "protocol/wire/protocol_error.h"

// Runs the statement and checks it throws ProtocolError with the text and code.
#define QV_EXPECT_PROTOCOL_ERROR(statement, text, errorCode)                          \
    do {                                                                              \
        try {                                                                         \
            statement;                                                                \
            ADD_FAILURE() << "no ProtocolError from " #statement;                     \
        } catch (const ::qv::core::protocol::ProtocolError& error) {                  \
            EXPECT_EQ(std::string(error.what()), std::string(text));                  \
            EXPECT_EQ(error.code, (errorCode));                                       \
        }                                                                             \
    } while (false)
