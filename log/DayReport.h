// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

#include "base/FileSystem.h"
#include "log/DayView.h"

namespace orvetto {

// The day view as plain text: the picked day's date text, the table's header and session rows in
// aligned columns, then the day's and the month's total lines, each exactly as the window shows
// them.
std::string DayReportText(const DayView& view);

// Builds the view of a day from the log of a folder, with a waiting checkpoint counted as the
// window will count it once it has moved it into the log, and writes its text to out. Changes
// no file. Raises IoError when the log cannot be read.
void PrintDayReport(FileSystem& fileSystem, const std::string& directory, TDateTime day,
                    std::ostream& out);

}  // namespace orvetto
