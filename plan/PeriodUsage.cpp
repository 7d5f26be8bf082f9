// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/PeriodUsage.h"

#include <algorithm>

#include "options/IniValues.h"
#include "plan/Tariff.h"

namespace orvetto {
namespace {

constexpr std::int64_t kPercent = 100;

}  // namespace

// One slot for each day of the period; the floor of 0 keeps a period that ends before it starts
// from asking for a huge vector.
PeriodUsage::PeriodUsage(const BillingPeriod& of)
    : period(of), daySeconds(static_cast<std::size_t>(std::max<std::int64_t>(of.Days(), 0))) {}

// A priced period without sessions thus reports a cost of zero, and one without prices reports
// none.
PeriodUsage::PeriodUsage(const BillingPeriod& of, const PlanSettings& plan) : PeriodUsage(of) {
    if (plan.HasPrices()) {
        cost = 0;
    }
}

// A session whose day cannot be read is left out just like one outside the period, with no error.
// All calls on one usage should pass the same plan, as the charges are summed as they come.
void PeriodUsage::Add(const TSessionRec& session, const PlanSettings& plan) {
    const std::optional<std::int64_t> day = DayNumber(session.Day);
    if (!day || !period.Holds(*day)) {
        return;
    }
    const std::int64_t seconds = SessionSeconds(session);
    const SessionCharge charge = ChargeOf(seconds, plan);
    sessionSeconds += seconds;
    ++sessions;
    billedSeconds += charge.billedSeconds;
    if (charge.cost) {
        // The fallback serves a usage built without a plan, whose cost is still none at its first
        // charge.
        cost = cost.value_or(0) + *charge.cost;
    }
    // The Holds test above keeps this index inside the vector, which has one entry per day of the
    // period.
    daySeconds[static_cast<std::size_t>(*day - period.firstDay)] += seconds;
}

PlanOutlook OutlookOf(const PeriodUsage& usage, const PlanSettings& plan, std::int64_t today) {
    const BillingPeriod& period = usage.period;
    const std::int64_t used = usage.UsedSeconds();
    // Today counts both as gone and as left: on day 10 of 30, daysGone is 10 and daysLeft is 21.
    // Before the period daysGone is 0, after it the full length.
    const std::int64_t daysGone =
        std::clamp<std::int64_t>(today - period.firstDay + 1, 0, period.Days());
    PlanOutlook outlook;
    outlook.daysLeft = std::clamp<std::int64_t>(period.lastDay - today + 1, 0, period.Days());
    // Multiplying first keeps the precision: 36000 seconds in 10 of 30 days project to 108000.
    // With no day gone there is no pace, so the used time stands.
    outlook.projectedSeconds = daysGone > 0 ? used * period.Days() / daysGone : used;
    if (plan.allowanceSeconds) {
        const std::int64_t allowance = *plan.allowanceSeconds;
        outlook.remainingSeconds = allowance - used;
        if (outlook.daysLeft > 0) {
            outlook.dailyBudgetSeconds =
                std::max<std::int64_t>(*outlook.remainingSeconds, 0) / outlook.daysLeft;
        }
        // A negative correction can push the used time below zero, which shows as 0 percent; an
        // allowance of zero also gives 0 instead of a division by zero.
        outlook.percentUsed =
            allowance > 0 ? std::max<std::int64_t>(used, 0) * kPercent / allowance : 0;
    }
    return outlook;
}

AllowanceLevel LevelOf(std::int64_t usedSeconds, const PlanSettings& plan) {
    if (!plan.allowanceSeconds) {
        return AllowanceLevel::Below;
    }
    const std::int64_t allowance = *plan.allowanceSeconds;
    if (usedSeconds >= allowance) {
        return AllowanceLevel::Reached;
    }
    // Comparing products avoids rounding the threshold: 80 % of 3601 seconds is 2880.8, so 2880 is
    // still Below and 2881 is Warned.
    return usedSeconds * kPercent >= allowance * plan.warnPercent ? AllowanceLevel::Warned
                                                                  : AllowanceLevel::Below;
}

std::optional<AllowanceLevel> WarningDue(WarningState& state, const BillingPeriod& current,
                                         AllowanceLevel reached) {
    // An empty periodFirstDay equals no day, so a state that has told nothing yet counts as
    // another period.
    const bool samePeriod = state.periodFirstDay == current.firstDay;
    const AllowanceLevel told = samePeriod ? state.told : AllowanceLevel::Below;
    // Relies on the enumerators rising with severity. A jump straight from Below to Reached gives
    // the one warning for Reached, and Warned is not given afterwards in that period.
    if (reached <= told) {
        return std::nullopt;
    }
    state = {current.firstDay, reached};
    return reached;
}

std::string DurationText(std::int64_t seconds) {
    return HoursText(seconds, true);
}

std::string RemainingLine(const PlanOutlook& outlook) {
    if (!outlook.remainingSeconds) {
        return {};
    }
    const std::int64_t remaining = *outlook.remainingSeconds;
    // The prefix carries the sign, which DurationText drops.
    return (remaining < 0 ? kExceededPrefix : kRemainingPrefix) + DurationText(remaining);
}

std::string WarningText(AllowanceLevel level, const PlanSettings& plan,
                        const PlanOutlook& outlook) {
    const std::int64_t remaining = outlook.remainingSeconds.value_or(0);
    switch (level) {
        case AllowanceLevel::Below:
            break;
        case AllowanceLevel::Warned:
            return "Использовано " +
                   std::to_string(outlook.percentUsed.value_or(plan.warnPercent)) +
                   " % времени тарифа, осталось " + DurationText(remaining);
        case AllowanceLevel::Reached:
            // Time used up to the very second has no excess to name, so the shorter text is given.
            return remaining < 0 ? "Время тарифа исчерпано, превышено на " + DurationText(remaining)
                                 : std::string("Время тарифа исчерпано");
    }
    return {};
}

}  // namespace orvetto
