// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace orvetto {

// The first of path and the folders above it through which other users could put a file of
// theirs in path's place: one open to all for writing, or to a group that others are in (but for
// a folder with the sticky bit, where no one may replace another's file), or owned by neither
// the user nor root. Empty when there is none, or none that can be seen.
std::string ReplaceableByOthers(const std::string& path);

// The data folder, or the first folder above it, through which other users could plant or
// replace the program's files: as ReplaceableByOthers, but the data folder itself counts with
// the sticky bit too, since there others may still make the names the program has not made yet.
// Empty when there is none.
std::string DataFolderOpenToOthers(const std::string& folder);

}  // namespace orvetto
