// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/PlanSummary.h"

#include <algorithm>
#include <cerrno>

#include "base/IoError.h"
#include "log/LogPreview.h"
#include "log/SessionFiles.h"

namespace orvetto {
namespace {

// The usages in the order of their first days, to find the one of a day in a long log.
class UsageIndex {
public:
    explicit UsageIndex(std::vector<PeriodUsage>& usages) {
        for (PeriodUsage& usage : usages) {
            sorted_.push_back(&usage);
        }
        std::sort(sorted_.begin(), sorted_.end(), [](const PeriodUsage* a, const PeriodUsage* b) {
            return a->period.firstDay < b->period.firstDay;
        });
    }

    // The usage of the period that holds the day, if one is asked for.
    PeriodUsage* Of(std::int64_t day) const {
        auto after = std::upper_bound(
            sorted_.begin(), sorted_.end(), day,
            [](std::int64_t d, const PeriodUsage* usage) { return d < usage->period.firstDay; });
        if (after == sorted_.begin() || !(*std::prev(after))->period.Holds(day)) {
            return nullptr;
        }
        return *std::prev(after);
    }

private:
    std::vector<PeriodUsage*> sorted_;
};

}  // namespace

std::vector<PeriodUsage> ReadUsage(FileSystem& fileSystem, const std::string& directory,
                                   const PlanSettings& plan,
                                   const std::vector<BillingPeriod>& periods, std::int64_t today) {
    std::vector<PeriodUsage> usages;
    for (const BillingPeriod& period : periods) {
        usages.emplace_back(period, plan);
        if (period.Holds(today)) {
            usages.back().correctionSeconds = plan.correctionSeconds;
        }
    }
    const UsageIndex index(usages);
    // Whichever copy owns the checkpoint, the log shows it as the stopped copy's: in the place
    // the window will put it.
    LogPreview preview(fileSystem, directory, CheckpointOwner::StoppedCopy);
    SessionFiles files(preview, directory);
    try {
        files.ForEachLogRecord([&](const TSessionRec& session) {
            const std::optional<std::int64_t> day = DayNumber(session.Day);
            if (PeriodUsage* usage = day ? index.Of(*day) : nullptr) {
                usage->Add(session, plan);
            }
        });
    } catch (const IoError& error) {
        // A folder without a log has no sessions yet; a folder that is not there is an error,
        // not a plan of nothing used.
        if (error.ErrorNumber() != ENOENT) {
            throw;
        }
        fileSystem.ListDirectory(directory);
    }
    return usages;
}

std::vector<BillingPeriod> LastPeriods(SummaryKind kind, const PlanSettings& plan,
                                       std::int64_t today, int count) {
    const int startDay = kind == SummaryKind::Months ? 1 : plan.startDay;
    std::vector<BillingPeriod> periods;
    for (BillingPeriod period = PeriodContaining(today, startDay);
         static_cast<int>(periods.size()) < count && period.lastDay >= kFirstDay;
         period = PreviousPeriod(period, startDay)) {
        periods.push_back(period);
    }
    std::reverse(periods.begin(), periods.end());
    return periods;
}

}  // namespace orvetto
