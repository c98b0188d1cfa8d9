#pragma once

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"

namespace qv::core::protocol {

// Runs the call and returns the ProtocolError it threw, so that a test can
// check both its text and its code; a call that returns is a test failure.
template <typename Call>
ProtocolError failureOf(Call&& call) {
    try {
        call();
    } catch (const ProtocolError& error) {
        return error;
    }
    ADD_FAILURE() << "no ProtocolError thrown";
    return ProtocolError("", -1);
}

}  // namespace qv::core::protocol
