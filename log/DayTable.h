// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

namespace orvetto {

// The sessions of the picked day as the window lists them: row 0 holds the headers, rows 1 to n
// one session each (number, start, end, duration) and one blank row ends the table.
class DayTable {
public:
    static constexpr int kColumns = 4;
    using Row = std::array<std::string, kColumns>;

    DayTable();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const Row& RowAt(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

    // Back to the header and one blank row.
    void Reset();
    // Grows the table by one row; the new last row is blank.
    void AppendBlankRow();
    // Fills a session row; indices outside 1 to RowCount() - 1 are ignored.
    void SetRow(int index, Row row);
    // The last session row, the one before the blank row that ends the table: where the
    // session in progress stands while it is listed.
    int LastSessionRow() const { return RowCount() - 2; }

    // Counts every change, so a view redraws only when something changed.
    unsigned Revision() const { return revision_; }

private:
    std::vector<Row> rows_;
    unsigned revision_ = 0;
};

}  // namespace orvetto
