// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/DateTimeText.h"
#include "log/DayTable.h"
#include "log/SessionFiles.h"

namespace orvetto {

inline constexpr const char* kDayTotalPrefix = "Общее время за день:     ";
inline constexpr const char* kMonthTotalPrefix = "Общее время за месяц:   ";

// What the main window shows of the log: the picked day, its table and the two total lines.
struct DayView {
    TDateTime picked = 0;
    DayTable table;
    std::string dayTotal;
    std::string monthTotal;
};

// A session's row of the day table: its number, start, end and duration.
DayTable::Row SessionRow(int number, const TSessionRec& session);

// Rebuilds the table and both totals of the picked day from the log's records of its month, read
// from where they may begin (SessionFiles::ForEachLogRecordFrom). With takeCheckpoint
// set, a waiting checkpoint is moved into the log first. When the log cannot be read, the table
// keeps the rows built so far and the totals keep their text; a checkpoint that could not be
// moved is reported after the table has been rebuilt.
void LoadDayTable(SessionFiles& files, bool takeCheckpoint, DayView& view);

}  // namespace orvetto
