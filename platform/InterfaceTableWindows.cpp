// SPDX-License-Identifier: GPL-3.0-or-later
#include <winsock2.h>
#include <ws2ipdef.h>

// After those two: the IP helper's netioapi.h declares the interface table only beside them.
#include <iphlpapi.h>

#include <cwchar>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>

#include "base/WideText.h"
#include "platform/InterfaceTableWindows.h"

namespace orvetto {
namespace {

using TableRelease = decltype(&FreeMibTable);

// The alias sits in a fixed-size array, so the search for its terminator stops at the array's end.
std::string AliasOf(const MIB_IF_ROW2& row) {
    return Utf8FromUtf16(std::wstring_view(row.Alias, wcsnlen(row.Alias, std::size(row.Alias))));
}

}  // namespace

std::vector<InterfaceRow> ReadInterfaceTable() {
    MIB_IF_TABLE2* table = nullptr;
    if (GetIfTable2(&table) != NO_ERROR) {
        return {};
    }
    // Frees the system's table on every way out, also when adding a row throws; the rows keep
    // their own copies of the aliases.
    const std::unique_ptr<MIB_IF_TABLE2, TableRelease> release(table, &FreeMibTable);
    std::vector<InterfaceRow> rows;
    rows.reserve(table->NumEntries);
    // The Windows headers declare `Table` with a single element; the real length is `NumEntries`.
    for (const MIB_IF_ROW2& row : std::span(table->Table, table->NumEntries)) {
        // The values follow the field order of InterfaceRow, where swapping the two neighbouring
        // bools would still compile.
        rows.push_back({row.Type, row.OperStatus == IfOperStatusUp,
                        row.InterfaceAndOperStatusFlags.FilterInterface != 0, AliasOf(row)});
    }
    return rows;
}

}  // namespace orvetto
