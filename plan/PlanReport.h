// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "options/PlanSettings.h"
#include "plan/PeriodUsage.h"

namespace orvetto {

enum class ReportFormat { Text, Csv, Json };

// Where one period stands on the day `today`: its first and last day, the time used (the
// correction included), the correction, the allowance and what is left of it, the sessions, the
// days left, the billed time and the cost. JSON: one object with the fields period_start,
// period_end (ISO), used_seconds, correction_seconds, allowance_seconds, remaining_seconds,
// sessions, days_left, billed_seconds and cost (two decimals), null where the plan sets no
// allowance or no price. Text: the same as lines in Russian. CSV is not offered.
void WriteUsage(const PeriodUsage& usage, const PlanSettings& plan, std::int64_t today,
                ReportFormat format, std::ostream& out);

// One row per period, in the order given: period_start, period_end, sessions, used_seconds,
// billed_seconds, cost. CSV has that header and an empty cost without prices, JSON an array of
// objects with a null cost then; the text is a table with times as H:MM:SS and no cost column
// without prices.
void WriteSummary(const std::vector<PeriodUsage>& usages, const PlanSettings& plan,
                  ReportFormat format, std::ostream& out);

// The one line of the check of the allowance: "no allowance" without one, otherwise the level
// reached, the time used of the allowance with its share, and what is left or over.
std::string CheckLine(const PeriodUsage& usage, const PlanSettings& plan, std::int64_t today);

}  // namespace orvetto
