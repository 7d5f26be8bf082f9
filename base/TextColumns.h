// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvetto {

// Characters as a terminal counts them: every byte that does not continue a UTF-8 sequence.
std::size_t DisplayWidth(const std::string& text);

using TextRow = std::vector<std::string>;
// The rows as lines of aligned columns: each column as wide as its widest cell, two blanks
// between columns, no blanks at a line's end.
std::string ColumnsText(const std::vector<TextRow>& rows);

}  // namespace orvetto
