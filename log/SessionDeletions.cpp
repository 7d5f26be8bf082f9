// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/SessionDeletions.h"

#include <cstdio>
#include <stdexcept>

namespace orvetto {
namespace {

// Reads a cell as a time of day, hours, minutes and seconds separated by colons, and gives it
// back as time text so that it compares with the texts of the records.
std::string CellAsTimeText(const std::string& cell) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char end = 0;
    // A match count of exactly 3 refuses trailing text: "12:30:45x" also fills the %c, which makes
    // the count 4, while a blank cell matches nothing. Since %2d takes a sign, "-1" parses as a
    // number and the lower bounds are what refuse it.
    if (std::sscanf(cell.c_str(), "%2d:%2d:%2d%c", &hours, &minutes, &seconds, &end) != 3 ||
        hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        throw std::runtime_error("'" + cell + "' is not a valid time");
    }
    return TimeText(TimeParts{hours, minutes, seconds});
}

bool InPeriod(Period period, TDateTime day, TDateTime picked) {
    switch (period) {
        case Period::Day:
            return SameDay(day, picked);
        case Period::Month:
            return MonthKey(day) == MonthKey(picked);
        default:
            return YearKey(day) == YearKey(picked);
    }
}

}  // namespace

SessionDeletions::SessionDeletions(SessionFiles& files, DayView& view,
                                   const RunningSession& running,
                                   std::function<void()> loadDayTable)
    : files_(files), view_(view), running_(running), loadDayTable_(std::move(loadDayTable)) {}

std::string SessionDeletions::RowQuestion(int row) {
    return "Вы действительно хотите удалить строку с номером " + std::to_string(row) + "?";
}

std::string SessionDeletions::PeriodQuestion(Period period, TDateTime picked) {
    const std::string date = DateText(picked);
    switch (period) {
        case Period::Day:
            return "Вы действительно хотите удалить данные за " + date + " число?";
        case Period::Month:
            // Relies on the date text holding the month at offsets 3 and 4, as in dd.mm.yyyy;
            // another date format would put the wrong digits in the question.
            return "Вы действительно хотите удалить данные за " + date.substr(3, 2) + " месяц?";
        default:
            return "Вы действительно хотите удалить данные за " + YearKey(picked) + " год?";
    }
}

void SessionDeletions::DeleteSelectedRow(int selectedRow, bool confirmActions,
                                         const DeletionDialogs& dialogs) {
    // The bounds are tested first, so RowAt is not reached with an index outside the table. Row 0
    // and rows with an empty first cell stand for no session and are passed over without a
    // message.
    if (selectedRow < 1 || selectedRow >= view_.table.RowCount() ||
        view_.table.RowAt(selectedRow)[0].empty()) {
        return;
    }
    if (running_.RunningRowShown() && selectedRow == view_.table.LastSessionRow()) {
        dialogs.refuse(kCannotDeleteRow);
        return;
    }
    if (confirmActions && !dialogs.confirm(RowQuestion(selectedRow))) {
        return;
    }
    // The table may have been rebuilt by a tick while the question was open: what is deleted is
    // what the row shows now.
    const DayTable::Row row =
        selectedRow < view_.table.RowCount() ? view_.table.RowAt(selectedRow) : DayTable::Row{};
    // The three texts are read before the log is touched: a cell that is no time throws here and
    // leaves the log as it was.
    const std::string start = CellAsTimeText(row[1]);
    const std::string end = CellAsTimeText(row[2]);
    const std::string duration = CellAsTimeText(row[3]);
    // Read after the question, together with the row, so that the day and the row's times belong
    // to the same table.
    const TDateTime picked = view_.picked;
    // The predicate says what to keep, so a record goes only when its day and all three times
    // match the row. Times are compared as text because a stored time is a fraction of a day and
    // may be finer than the cell shows; records that read alike in all four are all removed.
    files_.RewriteLog([&](const TSessionRec& record) {
        return !(SameDay(record.Day, picked) && TimeText(record.StartTime) == start &&
                 TimeText(record.EndTime) == end && TimeText(record.Duration) == duration);
    });
    Refresh();
}

void SessionDeletions::DeletePeriod(Period period, bool confirmActions,
                                    const DeletionDialogs& dialogs) {
    // Taken before the question, so the period deleted is the one the question named, even if
    // another day is picked while it is open.
    const TDateTime picked = view_.picked;
    if (confirmActions && !dialogs.confirm(PeriodQuestion(period, picked))) {
        return;
    }
    files_.RewriteLog(
        [&](const TSessionRec& record) { return !InPeriod(period, record.Day, picked); });
    Refresh();
}

// Runs only after a rewrite that succeeded, as an exception from RewriteLog skips it. The blank
// row must follow the load, which rebuilds the table: it gives the running session its last row
// again.
void SessionDeletions::Refresh() {
    loadDayTable_();
    if (running_.RunningRowShown()) {
        view_.table.AppendBlankRow();
    }
}

}  // namespace orvetto
