// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/DayView.h"

#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "base/IoError.h"
#include "log/MonthTotal.h"

namespace orvetto {
namespace {

// Outside every range of days, December 1899 included, whose day numbers start below zero.
constexpr std::int64_t kNoDay = std::numeric_limits<std::int64_t>::min();

// Equal keys exactly when the date texts are equal: a value that names no day has the empty
// date text, which only another such value shares.
std::int64_t DayKey(TDateTime value) {
    return DayNumber(value).value_or(kNoDay);
}

struct DayRange {
    std::int64_t first;
    std::int64_t last;
    bool Contains(std::int64_t day) const { return first <= day && day <= last; }
};

// The days whose month key equals the picked day's.
DayRange MonthOf(std::int64_t day) {
    if (day == kNoDay) {
        return {kNoDay, kNoDay};
    }
    CivilDate date = CivilFromDayNumber(day);
    std::int64_t first = DayNumberFromCivil({date.year, date.month, 1});
    CivilDate next =
        date.month == 12 ? CivilDate{date.year + 1, 1, 1} : CivilDate{date.year, date.month + 1, 1};
    return {first, DayNumberFromCivil(next) - 1};
}

// The raw values whose day may lie in a range of days: all but those more than a day away from
// it. One comparison, so the records of other months cost neither a day number nor a branch
// the processor mispredicts; NaN goes on to the exact test.
struct DayWindow {
    double middle;
    double reach;
    bool MayHold(TDateTime value) const { return !(std::fabs(value - middle) > reach); }
};

DayWindow WindowOf(DayRange range) {
    if (range.first == kNoDay) {
        return {0, std::numeric_limits<double>::infinity()};
    }
    auto first = static_cast<double>(range.first);
    auto last = static_cast<double>(range.last);
    return {(first + last) / 2, (last - first) / 2 + 1};
}

// The first day of the month's records; none for the month of no day, whose damaged records
// may lie anywhere in the log.
std::optional<std::int64_t> FirstDayOf(DayRange month) {
    return month.first == kNoDay ? std::nullopt : std::optional(month.first);
}

// Moves a waiting checkpoint; its failure must not keep the table from being rebuilt.
std::exception_ptr TakeWaitingCheckpoint(SessionFiles& files) {
    try {
        files.TakeCheckpoint();
    } catch (const IoError&) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

DayTable::Row SessionRow(int number, const TSessionRec& session) {
    return {std::to_string(number), TimeText(session.StartTime), TimeText(session.EndTime),
            TimeText(session.Duration)};
}

void LoadDayTable(SessionFiles& files, bool takeCheckpoint, DayView& view) {
    view.table.Reset();
    std::exception_ptr takeFailure = takeCheckpoint ? TakeWaitingCheckpoint(files) : nullptr;

    std::int64_t picked = DayKey(view.picked);
    DayRange month = MonthOf(picked);
    DayWindow window = WindowOf(month);
    TDateTime dayTotal = 0;
    MonthTotal monthTotal;
    int nextRow = 1;
    files.ForEachLogRecordFrom(FirstDayOf(month), [&](const TSessionRec& record) {
        if (!window.MayHold(record.Day)) {
            return;
        }
        std::int64_t day = DayKey(record.Day);
        if (!month.Contains(day)) {
            return;
        }
        monthTotal.Add(record.Duration);
        if (day == picked) {
            view.table.SetRow(nextRow, SessionRow(nextRow, record));
            ++nextRow;
            view.table.AppendBlankRow();
            dayTotal += SummedDuration(record.Duration);
        }
    });
    view.dayTotal = kDayTotalPrefix + TimeText(dayTotal);
    view.monthTotal = kMonthTotalPrefix + monthTotal.Text();
    if (takeFailure) {
        std::rethrow_exception(takeFailure);
    }
}

}  // namespace orvetto
