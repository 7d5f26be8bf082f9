// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/SessionRec.h"
#include "options/PlanSettings.h"
#include "plan/BillingPeriod.h"

namespace orvetto {

// What the sessions of one period add up to. A session belongs to the period of its day (the
// tracker splits a session at midnight, so it never spans two days).
struct PeriodUsage {
    BillingPeriod period;
    // Whole seconds of the period's sessions.
    std::int64_t sessionSeconds = 0;
    // The plan's correction, given to the current period only.
    std::int64_t correctionSeconds = 0;
    int sessions = 0;
    std::int64_t billedSeconds = 0;
    // None when the plan sets no price.
    std::optional<Micros> cost;
    // The seconds of each day of the period, first day first.
    std::vector<std::int64_t> daySeconds;

    explicit PeriodUsage(const BillingPeriod& of = {});
    // With the plan's prices, the cost starts at nothing rather than at none.
    PeriodUsage(const BillingPeriod& of, const PlanSettings& plan);
    std::int64_t UsedSeconds() const { return sessionSeconds + correctionSeconds; }
    // Counts the session when its day lies in the period; others are left out.
    void Add(const TSessionRec& session, const PlanSettings& plan);
};

// Where a period stands on a day inside it (or before or after it): what is left of the
// allowance, the days left with the day itself, the even daily budget for them, and the
// projection of the used time to the period's end at the pace so far.
struct PlanOutlook {
    // Allowance − used, negative when over; none without an allowance.
    std::optional<std::int64_t> remainingSeconds;
    // From the day to the period's last day, both included; 0 once the period is over.
    std::int64_t daysLeft = 0;
    // What is left spread evenly over the days left; none without an allowance or days left,
    // 0 when nothing is left.
    std::optional<std::int64_t> dailyBudgetSeconds;
    // Used time times the period's days over the days gone (the day included).
    std::int64_t projectedSeconds = 0;
    // Used time as a share of the allowance, in whole percent (rounded down).
    std::optional<std::int64_t> percentUsed;
};
PlanOutlook OutlookOf(const PeriodUsage& usage, const PlanSettings& plan, std::int64_t today);

// The warning level that the used time has reached.
AllowanceLevel LevelOf(std::int64_t usedSeconds, const PlanSettings& plan);
// The warning to give now, if any: a level above the one already told in this period, or any
// level above Below in a period other than the one told. Lower levels than told (after a
// deletion or a correction) give none and keep the state; the state is what to remember after.
std::optional<AllowanceLevel> WarningDue(WarningState& state, const BillingPeriod& current,
                                         AllowanceLevel reached);

// A duration as H:MM:SS with as many hours as it has: 0:05:09, 31:00:00. Negative values are
// written without their sign.
std::string DurationText(std::int64_t seconds);

// The lines the tooltip and the tray's label give while an allowance is set.
inline constexpr const char* kRemainingPrefix = "Осталось ";
inline constexpr const char* kExceededPrefix = "Превышено на ";
// "Осталось H:MM:SS" or "Превышено на H:MM:SS"; empty without an allowance.
std::string RemainingLine(const PlanOutlook& outlook);

// The title and text of a warning.
inline constexpr const char* kWarningTitle = "Orvetto";
std::string WarningText(AllowanceLevel level, const PlanSettings& plan, const PlanOutlook& outlook);

}  // namespace orvetto
