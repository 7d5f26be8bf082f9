// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/TextColumns.h"

#include <algorithm>

namespace orvetto {

// Lays out rows of UTF-8 cells as aligned text in two passes: the first finds each column's width,
// the second pads to it. Widths count characters, not bytes, so "é", two bytes long, counts as 1.
std::size_t DisplayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string ColumnsText(const std::vector<TextRow>& rows) {
    constexpr std::size_t kColumnGap = 2;
    std::vector<std::size_t> widths;
    for (const TextRow& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
        }
    }
    std::string text;
    for (const TextRow& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // The first pass made widths[column] at least this cell's width, so the unsigned
            // subtraction cannot wrap: width 3 and a cell of 1 give 4 blanks.
            line.append(widths[column] + kColumnGap - DisplayWidth(row[column]), ' ');
        }
        // A line of blanks only gives npos, and npos + 1 is 0, so it is erased whole.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

}  // namespace orvetto
