// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options/PlanSettings.h"

namespace orvetto {

// The forms of the values in Orvetto.ini that are more than a word, read and written. The
// command line takes its days in the same forms.

// Decimal digits only, from least to most; none for anything else.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t least,
                                             std::int64_t most);

// A span of time as H:MM or H:MM:SS with any number of hours up to kMostHours, in seconds; with
// signed, a leading '+' or '-' is taken too.
inline constexpr std::int64_t kMostHours = 999'999;
std::optional<std::int64_t> ParseHours(std::string_view text, bool isSigned);
// H:MM:SS of the seconds' magnitude, or H:MM when withSeconds is false (the seconds then left
// out): 0:05:09, 31:00:00, 30:00.
std::string HoursText(std::int64_t seconds, bool withSeconds);
// The text of a magnitude with a '-' before it when it stands for a negative value.
std::string WithSign(bool negative, std::string magnitude);
// H:MM:SS with a '-' before a negative span: -0:10:00.
std::string SignedHoursText(std::int64_t seconds);
// An allowance as H:MM, or H:MM:SS when it has some seconds more: 30:00, 0:30:15.
std::string AllowanceText(std::int64_t seconds);

// A decimal as written in Orvetto.ini ("0.015", "12", "1,5", "-3"); none when it is no such
// number, has more than six decimals or more than twelve digits before them.
std::optional<Micros> ParseMoney(std::string_view text);
// The amount exactly, with as few decimals as it needs: 0.015, 12, -3.5.
std::string ExactMoneyText(Micros amount);

// Entries separated by commas, the blanks around each left out and empty ones dropped; none
// when the text holds a control character.
std::optional<std::vector<std::string>> ParseList(std::string_view text);

// A calendar day as yyyy-mm-dd or dd.mm.yyyy, from 01.01.0001 to 31.12.9999, as a day number.
std::optional<std::int64_t> ParseDayText(std::string_view text);
// yyyy-mm-dd of a day number.
std::string IsoDayText(std::int64_t day);

}  // namespace orvetto
