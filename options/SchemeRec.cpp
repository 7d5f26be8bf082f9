// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/SchemeRec.h"

namespace orvetto {
namespace {

// Shifting rather than copying memory fixes the byte order whatever the machine's own: 0x00E2EFF1
// is stored as F1 EF E2 00.
void Put(std::uint32_t value, std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Each byte is widened to unsigned before its shift, since a plain byte becomes a signed int and a
// high one shifted by 24 would reach the sign bit.
std::uint32_t Get(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

}  // namespace

SchemeRecBytes EncodeSchemeRec(const TSchemeRec& scheme) {
    SchemeRecBytes bytes{};
    Put(scheme.CaptionTextColor, &bytes[0]);
    Put(scheme.TextColor, &bytes[4]);
    Put(scheme.WindowColor, &bytes[8]);
    Put(scheme.PanelColor, &bytes[12]);
    Put(scheme.AccentColor, &bytes[16]);
    return bytes;
}

// The caller must supply at least kSchemeRecSize bytes; no length is checked here.
TSchemeRec DecodeSchemeRec(const std::uint8_t* bytes) {
    return {Get(bytes), Get(bytes + 4), Get(bytes + 8), Get(bytes + 12), Get(bytes + 16)};
}

}  // namespace orvetto
