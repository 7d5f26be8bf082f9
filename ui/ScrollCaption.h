// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace orvetto {

inline constexpr const char32_t* kScrollTextStart = U" Orvetto    ";
inline constexpr const char* kFixedCaption = "   Orvetto";

// The moving caption shown for the present ScrollText: three blanks, then at most its first
// 20 characters.
std::u32string MovingCaption(const std::u32string& scrollText);

// One step of the moving caption, in place and keeping the length: the characters from the
// second on move one place forward and the last place takes the new first character. A text of
// fewer than two characters stays as it is.
void AdvanceScrollText(std::u32string& scrollText);

}  // namespace orvetto
