// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/DayTable.h"

namespace orvetto {

DayTable::DayTable() {
    Reset();
}

void DayTable::Reset() {
    rows_.assign(2, Row{});
    rows_[0] = {"Ном.", "Начало", "Конец", "Длительн."};
    // The count goes on across a reset rather than starting at zero, so a view that remembers an
    // earlier revision still sees a change.
    ++revision_;
}

void DayTable::AppendBlankRow() {
    rows_.emplace_back();
    ++revision_;
}

void DayTable::SetRow(int index, Row row) {
    if (index < 1 || index >= RowCount()) {
        return;
    }
    rows_[static_cast<std::size_t>(index)] = std::move(row);
    ++revision_;
}

}  // namespace orvetto
