// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "options/PlanSettings.h"
#include "plan/PeriodUsage.h"

namespace orvetto {

enum class SummaryKind { Periods, Months };

// The usage of every period asked for (periods that do not overlap, in the order given), read
// from the log of a folder in one pass, changing no file: a waiting checkpoint counts once, as
// the window folds it into the log (LogPreview), so a running copy's session in progress counts
// with the time it last saved. The correction goes to the period that holds today. Raises
// IoError when the log cannot be read; a missing log with nothing waiting reads as no sessions.
std::vector<PeriodUsage> ReadUsage(FileSystem& fileSystem, const std::string& directory,
                                   const PlanSettings& plan,
                                   const std::vector<BillingPeriod>& periods, std::int64_t today);

// The last count periods (billing periods of the plan, or calendar months) up to the one that
// holds today, oldest first.
std::vector<BillingPeriod> LastPeriods(SummaryKind kind, const PlanSettings& plan,
                                       std::int64_t today, int count);

}  // namespace orvetto
