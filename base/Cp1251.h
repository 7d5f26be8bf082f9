// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orvetto {

// The program's texts in files are Windows-1251; in memory they are UTF-8.
std::string Utf8FromCp1251(const std::uint8_t* bytes, std::size_t size);
// Nothing when the text has a character Windows-1251 cannot write.
std::optional<std::string> Cp1251FromUtf8(const std::string& text);

}  // namespace orvetto
