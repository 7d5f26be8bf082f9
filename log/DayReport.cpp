// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/DayReport.h"

#include <algorithm>

#include "base/TextColumns.h"

namespace orvetto {
namespace {

bool IsBlank(const DayTable::Row& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const std::string& cell) { return cell.empty(); });
}

}  // namespace

std::string DayReportText(const DayView& view) {
    const DayTable& table = view.table;
    std::vector<TextRow> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        const DayTable::Row& cells = table.RowAt(row);
        if (!IsBlank(cells)) {
            rows.emplace_back(cells.begin(), cells.end());
        }
    }
    return DateText(view.picked) + '\n' + ColumnsText(rows) + view.dayTotal + '\n' +
           view.monthTotal + '\n';
}

void PrintDayReport(FileSystem& fileSystem, const std::string& directory, TDateTime day,
                    CheckpointOwner checkpointOwner, std::ostream& out) {
    LogPreview preview(fileSystem, directory, checkpointOwner);
    SessionFiles files(preview, directory);
    DayView view;
    view.picked = day;
    // Passes false because the preview already shows a stopped copy's checkpoint in the log and
    // refuses the writes of a move. Reading the log here is also what sets Pending(), so this
    // comes first.
    LoadDayTable(files, false, view);
    // For a stopped copy the session is already a row of the log, so none is added here.
    const std::optional<TSessionRec>& running =
        checkpointOwner == CheckpointOwner::RunningCopy ? preview.Pending() : std::nullopt;
    if (!running || !SameDay(running->Day, day)) {
        out << DayReportText(view);
        return;
    }
    // With two sessions the table has rows 0 to 3; the append makes it five rows, so row 3, blank
    // until now, takes the session and row 4 ends the table.
    view.table.AppendBlankRow();
    const int row = view.table.LastSessionRow();
    view.table.SetRow(row, SessionRow(row, *running));
    out << DayReportText(view) << kRunningSessionPrefix << TimeText(running->Duration) << '\n';
}

}  // namespace orvetto
