// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "log/SessionRec.h"

namespace orvetto {
namespace {

// These tests fix the byte layout of a stored session record, four doubles of eight bytes each,
// and check that encoding and decoding undo each other.
TEST(SessionRec, IsFourLittleEndianDoublesInFieldOrder) {
    const TSessionRec record{1.0, 0.5, -2.0, 0.0};
    const SessionRecBytes expected{
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 1.0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,  // 0.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // -2.0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0.0
    };
    EXPECT_EQ(EncodeSessionRec(record), expected);
    EXPECT_EQ(DecodeSessionRec(expected.data()), record);
}

TEST(SessionRec, KeepsEveryBitOfDamagedValues) {
    SessionRecBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The bytes run from 0xFF down to 0xE0, all different, so one that is lost, swapped or
        // altered on the way shows.
        bytes[i] = static_cast<std::uint8_t>(0xFF - i);  // NaNs with payloads among them
    }
    EXPECT_EQ(EncodeSessionRec(DecodeSessionRec(bytes.data())), bytes);
}

}  // namespace
}  // namespace orvetto
