// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "base/Cp1251.h"
#include "base/WideText.h"

namespace orvetto {
namespace {

constexpr UINT kCp1251 = 1251;

}  // namespace

std::string Utf8FromCp1251(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(bytes);
    const int length = static_cast<int>(size);
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(kCp1251, 0, text, length, nullptr, 0)), L'\0');
    MultiByteToWideChar(kCp1251, 0, text, length, wide.data(), static_cast<int>(wide.size()));
    return Utf8FromUtf16(wide);
}

// Without best fit, a character that Windows-1251 lacks is not silently swapped for a look-alike
// ("a" for "ä"): it is reported, as the Qt encoder does.
std::optional<std::string> Cp1251FromUtf8(const std::string& text) {
    if (text.empty()) {
        return std::string();
    }
    const std::wstring wide = Utf16FromUtf8(text);
    const int length = static_cast<int>(wide.size());
    BOOL lacking = FALSE;
    std::string bytes(
        static_cast<std::size_t>(WideCharToMultiByte(kCp1251, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                     length, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(kCp1251, WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, &lacking);
    if (lacking) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace orvetto
