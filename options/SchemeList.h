// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "options/OptionRec.h"
#include "options/SchemeRec.h"

namespace orvetto {

inline constexpr const char* kSchemeExtension = ".color";
inline constexpr const char* kDefaultSchemeName = "Кирпич";

// The schemes the settings dialog offers, and which of them is current.
struct SchemeListing {
    std::vector<std::string> names;
    int selected = 0;
};

// Lists the `.color` files of the folder, sorted by name, and makes the settings name one of
// them: the last one named exactly like the stored scheme, or else the first (in memory only).
// Only regular files the program can load again are listed: the extension exactly ".color", a
// name of 1 to 20 characters that Windows-1251 can write. With none there, the default scheme is
// written from the colours given, and becomes current.
SchemeListing ListSchemes(FileSystem& fileSystem, const std::string& directory, TOptionRec& options,
                          const TSchemeRec& presentColours);

void CreateDefaultScheme(FileSystem& fileSystem, const std::string& directory, TOptionRec& options,
                         const TSchemeRec& presentColours);

}  // namespace orvetto
