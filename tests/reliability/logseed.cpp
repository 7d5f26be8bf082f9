// SPDX-License-Identifier: GPL-3.0-or-later
// logseed: appends sessions of one day to a session log, the way the program writes them:
//
//   logseed FILE DAY COUNT
//
// DAY is dd.mm.yyyy. Session i (from 0) starts i minutes after midnight and lasts 30 seconds, so
// COUNT may be 1 to 1440.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>

#include "log/SessionRec.h"

namespace {

using orvetto::TDateTime;

constexpr int kMinutesPerDay = 24 * 60;
constexpr TDateTime kSessionLength = 30 * orvetto::kOneSecond;

std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The day of a dd.mm.yyyy text that names a calendar day.
std::optional<TDateTime> DayOf(std::string_view text) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') {
        return std::nullopt;
    }
    std::optional<int> day = Number(text.substr(0, 2));
    std::optional<int> month = Number(text.substr(3, 2));
    std::optional<int> year = Number(text.substr(6, 4));
    if (!day || !month || !year || *day < 1 || *month < 1) {
        return std::nullopt;
    }
    const orvetto::CivilDate date{*year, static_cast<unsigned>(*month),
                                  static_cast<unsigned>(*day)};
    const std::int64_t number = orvetto::DayNumberFromCivil(date);
    const orvetto::CivilDate back = orvetto::CivilFromDayNumber(number);
    if (back.year != date.year || back.month != date.month || back.day != date.day) {
        return std::nullopt;
    }
    return static_cast<TDateTime>(number);
}

}  // namespace

int main(int argc, char* argv[]) {
    std::optional<TDateTime> day = argc == 4 ? DayOf(argv[2]) : std::nullopt;
    std::optional<int> count = argc == 4 ? Number(argv[3]) : std::nullopt;
    if (!day || !count || *count < 1 || *count > kMinutesPerDay) {
        std::fprintf(stderr, "usage: logseed FILE dd.mm.yyyy COUNT (1 to %d)\n", kMinutesPerDay);
        return 2;
    }
    std::ofstream log(argv[1], std::ios::binary | std::ios::app);
    for (int i = 0; i < *count; ++i) {
        const TDateTime start = orvetto::EncodeTime(i / 60, i % 60, 0, 0);
        const orvetto::SessionRecBytes bytes =
            orvetto::EncodeSessionRec({*day, start, start + kSessionLength, kSessionLength});
        log.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    log.flush();
    if (!log) {
        std::fprintf(stderr, "logseed: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
