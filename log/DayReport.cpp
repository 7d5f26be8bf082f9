// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/DayReport.h"

#include <algorithm>
#include <array>

namespace orvetto {
namespace {

constexpr std::size_t kColumnGap = 2;

// Characters as a terminal counts them: every byte that does not continue a UTF-8 sequence.
std::size_t DisplayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool IsBlank(const DayTable::Row& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const std::string& cell) { return cell.empty(); });
}

}  // namespace

std::string DayReportText(const DayView& view) {
    const DayTable& table = view.table;
    std::array<std::size_t, DayTable::kColumns> widths{};
    for (int row = 0; row < table.RowCount(); ++row) {
        for (std::size_t column = 0; column < widths.size(); ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(table.RowAt(row)[column]));
        }
    }
    std::string text = DateText(view.picked) + '\n';
    for (int row = 0; row < table.RowCount(); ++row) {
        const DayTable::Row& cells = table.RowAt(row);
        if (IsBlank(cells)) {
            continue;
        }
        std::string line;
        for (std::size_t column = 0; column < widths.size(); ++column) {
            line += cells[column];
            if (column + 1 < widths.size()) {
                line.append(widths[column] + kColumnGap - DisplayWidth(cells[column]), ' ');
            }
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text + view.dayTotal + '\n' + view.monthTotal + '\n';
}

void PrintDayReport(FileSystem& fileSystem, const std::string& directory, TDateTime day,
                    CheckpointOwner checkpointOwner, std::ostream& out) {
    LogPreview preview(fileSystem, directory, checkpointOwner);
    SessionFiles files(preview, directory);
    DayView view;
    view.picked = day;
    LoadDayTable(files, false, view);
    const std::optional<TSessionRec>& running =
        checkpointOwner == CheckpointOwner::RunningCopy ? preview.Pending() : std::nullopt;
    if (!running || !SameDay(running->Day, day)) {
        out << DayReportText(view);
        return;
    }
    view.table.AppendBlankRow();
    const int row = view.table.LastSessionRow();
    view.table.SetRow(row, SessionRow(row, *running));
    out << DayReportText(view) << kRunningSessionPrefix << TimeText(running->Duration) << '\n';
}

}  // namespace orvetto
