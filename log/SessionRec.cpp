// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/SessionRec.h"

#include <bit>
#include <cstring>

namespace orvetto {
namespace {

void PutDouble(double value, std::uint8_t* out) {
    std::uint64_t bits = LittleEndian(std::bit_cast<std::uint64_t>(value));
    std::memcpy(out, &bits, sizeof bits);
}

}  // namespace

SessionRecBytes EncodeSessionRec(const TSessionRec& rec) {
    // The offsets 0, 8, 16 and 24 must stay in step with DecodeSessionRec; moving a field would
    // make existing logs and checkpoints read wrongly.
    SessionRecBytes bytes{};
    PutDouble(rec.Day, &bytes[0]);
    PutDouble(rec.StartTime, &bytes[8]);
    PutDouble(rec.EndTime, &bytes[16]);
    PutDouble(rec.Duration, &bytes[24]);
    return bytes;
}

}  // namespace orvetto
