// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvetto {

// An amount of money in millionths of the currency's unit, so that prices such as 0.015 per
// minute add up without the drift of binary fractions.
using Micros = std::int64_t;
inline constexpr Micros kMicrosPerUnit = 1'000'000;

// The longest unit a tariff bills by: a day.
inline constexpr std::int64_t kLongestUnitSeconds = 86'400;

// [Plan] of Orvetto.ini: the billing period, the allowance and the tariff. The defaults are
// those of a folder without the file: calendar months, no allowance, no prices.
struct PlanSettings {
    // The day of the month a period starts on, 1 to 31; in a shorter month, its last day.
    int startDay = 1;
    // Allowance=H:MM, the connected time a period includes; none when empty.
    std::optional<std::int64_t> allowanceSeconds;
    // WarnPercent, 1 to 99: the share of the allowance at which the first warning comes.
    int warnPercent = 80;
    // Correction=±H:MM:SS, added to the current period only: time the provider counted that
    // the log does not hold.
    std::int64_t correctionSeconds = 0;
    // Each session is billed in whole units of this many seconds, rounded up; 1 to
    // kLongestUnitSeconds.
    std::int64_t unitSeconds = 1;
    std::optional<Micros> pricePerUnit;
    std::optional<Micros> pricePerSession;
    std::optional<Micros> minimumPerSession;
    std::string currency;

    // Whether any price is set, so that a cost can be given.
    bool HasPrices() const { return pricePerUnit || pricePerSession || minimumPerSession; }

    friend bool operator==(const PlanSettings&, const PlanSettings&) = default;
};

// How far into the allowance a period has come: the levels at which a warning is given.
enum class AllowanceLevel { Below = 0, Warned = 1, Reached = 2 };

// [State] of Orvetto.ini: the highest warning already given and the period it was given in
// (its first day as a day number), so that a restart does not give it again.
struct WarningState {
    std::optional<std::int64_t> periodFirstDay;
    AllowanceLevel told = AllowanceLevel::Below;

    friend bool operator==(const WarningState&, const WarningState&) = default;
};

}  // namespace orvetto
