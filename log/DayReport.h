// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

#include "base/FileSystem.h"
#include "log/DayView.h"
#include "log/LogPreview.h"

namespace orvetto {

// The day view as plain text: the picked day's date text, the table's header and session rows in
// aligned columns, then the day's and the month's total lines, each exactly as the window shows
// them.
std::string DayReportText(const DayView& view);

inline constexpr const char* kRunningSessionPrefix = "Текущий сеанс (не в итогах): ";

// Builds the view of a day from the log of a folder and writes its text to out, as the window
// shows it: a stopped copy's checkpoint counted as the window counts it once it has moved it into
// the log; a running copy's session listed last on its day and left out of both totals, with one
// more line after them that gives its time as last saved. Changes no file. Raises IoError when
// the log cannot be read.
void PrintDayReport(FileSystem& fileSystem, const std::string& directory, TDateTime day,
                    CheckpointOwner checkpointOwner, std::ostream& out);

}  // namespace orvetto
