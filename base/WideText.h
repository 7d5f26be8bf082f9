// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace orvetto {

// The program keeps its texts and paths as UTF-8; the wide Windows functions take UTF-16.
// Bytes that are no UTF-8 become U+FFFD, and unpaired UTF-16 halves likewise.
std::wstring Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::wstring_view text);

// A path in the form Windows shows and stores it: UTF-16 with backslashes as separators.
std::wstring NativePath(std::string_view path);

}  // namespace orvetto
