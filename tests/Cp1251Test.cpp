// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "base/Cp1251.h"
#include "support/Cp1251Table.h"

namespace orvetto {
namespace {

// Holds the conversion between code page 1251 and UTF-8 to a 256-entry table, byte by byte in both
// directions and once as a whole run. The expected text comes from an encoder written here, so the
// converter is never compared with itself.
std::string Utf8(char16_t character) {
    std::string text;
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        // For U+041A, 0x41A >> 6 is 0x10 and the low six bits are 0x1A, which gives the bytes D0
        // 9A.
        text += static_cast<char>(0xC0 | character >> 6);
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | character >> 12);
        text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
    return text;
}

TEST(Cp1251Test, EveryByteReadsAsTheTableSays) {
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        EXPECT_EQ(Utf8FromCp1251(&byte, 1), Utf8(kCp1251Table[value])) << "byte " << value;
    }
}

TEST(Cp1251Test, EveryCharacterOfTheTableWritesAsItsByte) {
    for (int value = 0; value < 256; ++value) {
        EXPECT_EQ(Cp1251FromUtf8(Utf8(kCp1251Table[value])),
                  std::string(1, static_cast<char>(value)))
            << "byte " << value;
    }
}

TEST(Cp1251Test, TheWholeTableReadsInOneGo) {
    std::uint8_t bytes[256];
    std::string expected;
    for (int value = 0; value < 256; ++value) {
        bytes[value] = static_cast<std::uint8_t>(value);
        expected += Utf8(kCp1251Table[value]);
    }
    EXPECT_EQ(Utf8FromCp1251(bytes, sizeof bytes), expected);
    // With length zero the result is empty even though the pointer leads to filled bytes.
    EXPECT_EQ(Utf8FromCp1251(bytes, 0), "");
}

TEST(Cp1251Test, ACharacterTheCodePageLacksIsRefusedNotReplaced) {
    // One character that cannot be written refuses the whole text, as "Кирпич ä" shows. The byte
    // FF in the last text never occurs in valid UTF-8.
    for (const char* text : {"ä", "Кирпич ä", "中", "😀", "a\xFF"}) {
        EXPECT_EQ(Cp1251FromUtf8(text), std::nullopt) << text;
    }
    EXPECT_EQ(Cp1251FromUtf8("Кирпич"), std::string("\xCA\xE8\xF0\xEF\xE8\xF7"));
    EXPECT_EQ(Cp1251FromUtf8(""), std::string());
}

}  // namespace
}  // namespace orvetto
