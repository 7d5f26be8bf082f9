// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "base/FileSystem.h"
#include "log/SessionRec.h"

namespace orvetto {

enum class ExportFormat { Csv, Json };

// The days an export lists, both ends included; an end left open lists everything on that side.
// A record whose day is damaged has no date to compare and is listed whatever the range, so an
// export never hides a record that might belong to it.
struct ExportRange {
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;

    bool Holds(TDateTime day) const;
};

// Writes the sessions of the log in a folder to out, in file order, followed by a waiting
// checkpoint, which is marked as pending. CSV: the header
// `date,start,end,duration_seconds,pending`, then one line per session; JSON: an array of
// objects with the same fields. The date is ISO (yyyy-mm-dd), empty or null when the day is
// damaged; start and end are HH:MM:SS; the duration is in whole seconds; pending is true or
// false. Changes no file. Raises IoError when the log cannot be read; a failed write shows in
// the stream's state.
void ExportLog(FileSystem& fileSystem, const std::string& directory, ExportFormat format,
               const ExportRange& range, std::ostream& out);

}  // namespace orvetto
