// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/SessionRec.h"

#include <bit>
#include <cstring>

namespace orvetto {
namespace {

std::uint64_t LittleEndian(std::uint64_t bits) {
    if constexpr (std::endian::native == std::endian::little) {
        return bits;
    } else {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | ((bits >> (8 * i)) & 0xFF);
        }
        return swapped;
    }
}

void PutDouble(double value, std::uint8_t* out) {
    std::uint64_t bits = LittleEndian(std::bit_cast<std::uint64_t>(value));
    std::memcpy(out, &bits, sizeof bits);
}

double GetDouble(const std::uint8_t* in) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, in, sizeof bits);
    return std::bit_cast<double>(LittleEndian(bits));
}

}  // namespace

SessionRecBytes EncodeSessionRec(const TSessionRec& rec) {
    SessionRecBytes bytes{};
    PutDouble(rec.Day, &bytes[0]);
    PutDouble(rec.StartTime, &bytes[8]);
    PutDouble(rec.EndTime, &bytes[16]);
    PutDouble(rec.Duration, &bytes[24]);
    return bytes;
}

TSessionRec DecodeSessionRec(const std::uint8_t* bytes) {
    return {GetDouble(bytes), GetDouble(bytes + 8), GetDouble(bytes + 16), GetDouble(bytes + 24)};
}

}  // namespace orvetto
