// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/FileSystem.h"

namespace orvetto {

enum class Durability {
    RenameOnly,  // the rename alone keeps the old or the new content whole
    Flushed,     // also flushed to the disk, file and folder, before returning
};

// Replaces the file at path with these bytes in one step: they go to a temporary file beside it
// (path + ".tmp"), which is then renamed over the file. On failure the file keeps its former
// content and the temporary file is removed where that still works.
void ReplaceFile(FileSystem& fileSystem, const std::string& path, const std::uint8_t* bytes,
                 std::size_t size, Durability durability);

// Opens a temporary file of the program's own, new and empty: a leftover of an earlier run
// (a file, or a link planted there) is removed first, and the file is then created where no
// entry is, so nothing is ever written through a link.
std::unique_ptr<File> CreateTemporaryFile(FileSystem& fileSystem, const std::string& path);

// The folder of a path, ending in a separator.
std::string FolderOf(const std::string& path);

// Removes a file whose removal only tidies up after a failure that is reported itself.
void RemoveQuietly(FileSystem& fileSystem, const std::string& path);

}  // namespace orvetto
