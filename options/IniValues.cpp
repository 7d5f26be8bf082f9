// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/IniValues.h"

#include <algorithm>

#include "base/DateTimeText.h"
#include "options/IniDocument.h"

namespace orvetto {
namespace {

// Turns the texts of numbers, time spans, money, days and lists into values and back. The number
// parsers rest on Digits, which takes ASCII digits alone, so a stray blank or letter makes the
// whole value fail; a refusal is an empty optional. Time and money are formatted from an unsigned
// magnitude with the sign put in front separately. Limits on the digits are checked before the
// arithmetic, which keeps the results within 64 bits.
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::size_t kMostDigits = 18;  // always fits an int64
constexpr std::size_t kMoneyDecimals = 6;
constexpr std::size_t kMostMoneyDigits = 12;

// The value of the decimal digits at `at`, `count` of them, or none when any is no digit.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t at, std::size_t count) {
    // The limit on count is tested before the sum, so the npos that ParseHours passes for a text
    // without a colon is refused before it is added to anything.
    if (count == 0 || count > kMostDigits || at + count > text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text.substr(at, count)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// A leading sign taken off the text: -1 or 1.
int TakeSign(std::string_view& text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        const int sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
        return sign;
    }
    return 1;
}

// Subtracting from zero in unsigned arithmetic also works for the smallest int64, whose negation
// would overflow as a signed value.
std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Gives only the last two digits, zero-padded: 5 becomes "05" and 2024 becomes "24". IsoDayText
// relies on this for the year.
std::string TwoDigits(std::uint64_t value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// Minutes or seconds after a colon: ":MM" at `at`.
std::optional<std::int64_t> Sixtieths(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != ':') {
        return std::nullopt;
    }
    std::optional<std::int64_t> value = Digits(text, at + 1, 2);
    // Exactly two digits below 60 are needed, so ":5" and ":60" are both refused.
    return value && *value < 60 ? value : std::nullopt;
}

std::optional<CivilDate> SplitDay(std::string_view text) {
    // The fixed length makes the indexes below valid and rules out short forms such as "1.2.2024".
    if (text.size() != 10) {
        return std::nullopt;
    }
    std::optional<std::int64_t> year, month, day;
    if (text[2] == '.' && text[5] == '.') {
        day = Digits(text, 0, 2);
        month = Digits(text, 3, 2);
        year = Digits(text, 6, 4);
    } else if (text[4] == '-' && text[7] == '-') {
        year = Digits(text, 0, 4);
        month = Digits(text, 5, 2);
        day = Digits(text, 8, 2);
    }
    // When neither pair of separators matched, the three parts are still empty and the text is
    // refused. The day is checked only roughly: 31.02 passes here and is caught in ParseDayText.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    return CivilDate{static_cast<int>(*year), static_cast<unsigned>(*month),
                     static_cast<unsigned>(*day)};
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t least,
                                             std::int64_t most) {
    std::optional<std::int64_t> value = Digits(text, 0, text.size());
    return value && *value >= least && *value <= most ? value : std::nullopt;
}

std::optional<std::int64_t> ParseHours(std::string_view text, bool isSigned) {
    const int sign = isSigned ? TakeSign(text) : 1;
    const std::size_t colon = text.find(':');
    std::optional<std::int64_t> hours = Digits(text, 0, colon);
    if (colon == std::string_view::npos || !hours || *hours > kMostHours) {
        return std::nullopt;
    }
    std::optional<std::int64_t> minutes = Sixtieths(text, colon);
    std::optional<std::int64_t> seconds = std::int64_t{0};
    // The length decides the form: in "30:00" the colon is at 2 and the size is 5, so there are no
    // seconds; in "0:30:15" it is at 1 and the size is 7. Any other length is refused, and with it
    // trailing text.
    if (text.size() == colon + 6) {
        seconds = Sixtieths(text, colon + 3);
    } else if (text.size() != colon + 3) {
        return std::nullopt;
    }
    if (!minutes || !seconds) {
        return std::nullopt;
    }
    // The sign covers the whole span, so "-0:10:30" gives -(600 + 30) = -630.
    return sign * (*hours * kSecondsPerHour + *minutes * kSecondsPerMinute + *seconds);
}

std::string HoursText(std::int64_t seconds, bool withSeconds) {
    const std::uint64_t magnitude = Magnitude(seconds);
    // Hours are not wrapped into days: 111600 seconds give 31 hours.
    std::string text = std::to_string(magnitude / kSecondsPerHour) + ':' +
                       TwoDigits(magnitude / kSecondsPerMinute % 60);
    if (withSeconds) {
        text += ':' + TwoDigits(magnitude % 60);
    }
    return text;
}

// The sign is put in place rather than added with operator+, which gcc 12 at -O3 takes for an
// overlapping copy (-Wrestrict).
std::string WithSign(bool negative, std::string magnitude) {
    if (negative) {
        magnitude.insert(magnitude.begin(), '-');
    }
    return magnitude;
}

std::string SignedHoursText(std::int64_t seconds) {
    // The sign is taken from the seconds because the hours may be zero: -600 has 0 hours, which
    // cannot carry a minus.
    return WithSign(seconds < 0, HoursText(seconds, true));
}

std::string AllowanceText(std::int64_t seconds) {
    // 1815 seconds leave 15 over and are written "0:30:15"; dropping them would read back as
    // another allowance.
    return HoursText(seconds, seconds % 60 != 0);
}

std::optional<Micros> ParseMoney(std::string_view text) {
    const int sign = TakeSign(text);
    const std::size_t point = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, point);
    // Digits refuses a count of zero, so ".5" is no amount, and by the same test on the decimals
    // neither is "5.".
    std::optional<std::int64_t> units =
        whole.size() <= kMostMoneyDigits ? Digits(whole, 0, whole.size()) : std::nullopt;
    if (!units) {
        return std::nullopt;
    }
    Micros amount = *units * kMicrosPerUnit;
    if (point != std::string_view::npos) {
        const std::size_t decimals = text.size() - point - 1;
        std::optional<std::int64_t> fraction =
            decimals <= kMoneyDecimals ? Digits(text, point + 1, decimals) : std::nullopt;
        if (!fraction) {
            return std::nullopt;
        }
        // Scales the fraction to six decimals: "0.015" has three, so 15 becomes 15000, and the 5
        // of "1,5" becomes 500000.
        for (std::size_t i = decimals; i < kMoneyDecimals; ++i) {
            *fraction *= 10;
        }
        amount += *fraction;
    }
    return sign * amount;
}

std::string ExactMoneyText(Micros amount) {
    const std::uint64_t magnitude = Magnitude(amount);
    std::string text = WithSign(amount < 0, std::to_string(magnitude / kMicrosPerUnit));
    std::uint64_t fraction = magnitude % kMicrosPerUnit;
    if (fraction != 0) {
        // The added unit keeps the zeros in front of the fraction: 15000 becomes 1015000, its
        // first digit is cut off to leave "015000", and without the zeros at the end that is
        // "015".
        std::string decimals = std::to_string(fraction + kMicrosPerUnit).substr(1);
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += '.' + decimals;
    }
    return text;
}

std::optional<std::int64_t> ParseDayText(std::string_view text) {
    std::optional<CivilDate> date = SplitDay(text);
    if (!date) {
        return std::nullopt;
    }
    // A day that is not in the calendar, such as 31.02.2024, cannot come back from its day number
    // unchanged, so the comparison finds it without a table of month lengths.
    const std::int64_t number = DayNumberFromCivil(*date);
    const CivilDate back = CivilFromDayNumber(number);
    if (back.year != date->year || back.month != date->month || back.day != date->day ||
        number < kFirstDay || number >= kEndDay) {
        return std::nullopt;
    }
    return number;
}

std::string IsoDayText(std::int64_t day) {
    const CivilDate date = CivilFromDayNumber(day);
    const auto year = static_cast<std::uint64_t>(date.year);
    // The year is written as two pairs, 2024 as "20" and "24". The day must lie in the range
    // ParseDayText accepts, as a year of more than four digits would lose its first ones.
    return TwoDigits(year / 100) + TwoDigits(year) + '-' + TwoDigits(date.month) + '-' +
           TwoDigits(date.day);
}

std::optional<std::vector<std::string>> ParseList(std::string_view text) {
    // Tabs and line breaks are refused along with the other control characters. Bytes from 0x80 up
    // pass, so UTF-8 entries are accepted.
    if (std::any_of(text.begin(), text.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
        return std::nullopt;
    }
    std::vector<std::string> entries;
    // A last entry without a comma ends at the text's size, and start then moves one past it to
    // end the loop. "ppp, ,eth0" gives "ppp" and "eth0".
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string_view entry = TrimmedBlanks(text.substr(start, end - start));
        if (!entry.empty()) {
            entries.emplace_back(entry);
        }
        start = end + 1;
    }
    return entries;
}

}  // namespace orvetto
