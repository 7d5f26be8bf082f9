// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WideText.h"

#include <windows.h>

#include <algorithm>

namespace orvetto {

// Converts between UTF-8 and UTF-16 through the Windows functions, calling each twice: once
// without a buffer to learn the length, once to fill a string of that size. Empty text returns
// early, because these functions treat a length of 0 as an error.
std::wstring Utf16FromUtf8(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // The length is passed explicitly, so the count includes no terminating null and the string
    // ends with its last real character.
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8FromUtf16(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                    nullptr, 0, nullptr, nullptr)),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

std::wstring NativePath(std::string_view path) {
    std::wstring wide = Utf16FromUtf8(path);
    // Replacing after the conversion is enough, as a slash is one UTF-16 unit: "a/b" becomes "a\b"
    // at the same length.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

}  // namespace orvetto
