// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/FileSystem.h"
#include "options/IniDocument.h"

namespace orvetto {

// The program's own settings beyond Option.opt, in the data folder.
inline constexpr const char* kIniFileName = "Orvetto.ini";
// Far more than any such file holds: a larger one is no settings file.
inline constexpr std::uint64_t kLargestIniFile = 1 << 20;

// Reads the file; a missing one is an empty document. Raises IoError when it cannot be read, and
// for a file larger than kLargestIniFile.
IniDocument ReadIniFile(FileSystem& fileSystem, const std::string& path);

// Replaces the file with the document's text, flushed to the disk with its folder before the old
// file is given up, and with the old file's permissions. Raises IoError on failure, leaving the
// old file as it was.
void StoreIniFile(FileSystem& fileSystem, const std::string& path, const IniDocument& document);

}  // namespace orvetto
