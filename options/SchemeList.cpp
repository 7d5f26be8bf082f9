// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/SchemeList.h"

#include <algorithm>
#include <optional>

#include "base/Cp1251.h"
#include "base/ReplaceFile.h"

namespace orvetto {
namespace {

// The scheme's name for a folder entry, or nothing for an entry the program could not load.
std::optional<std::string> SchemeNameOf(const std::string& entry) {
    const std::string extension = kSchemeExtension;
    // The `<=` turns away an entry that is nothing but ".color", whose scheme name would be empty,
    // and keeps the subtraction on the next line from wrapping below zero.
    if (entry.size() <= extension.size() ||
        entry.compare(entry.size() - extension.size(), extension.size(), extension) != 0) {
        return std::nullopt;
    }
    std::string name = entry.substr(0, entry.size() - extension.size());
    std::optional<std::string> stored = Cp1251FromUtf8(name);
    // The length is counted on the Windows-1251 form, one byte a character, while the UTF-8 name
    // is what is returned: "Кирпич" counts as 6 here, not 12.
    if (!stored || stored->size() > kSchemeNameLength) {
        return std::nullopt;
    }
    return name;
}

}  // namespace

void CreateDefaultScheme(FileSystem& fileSystem, const std::string& directory, TOptionRec& options,
                         const TSchemeRec& presentColours) {
    // Only the record in memory changes; storing it in the settings file is left to the caller.
    options.SetSchemeName(kDefaultSchemeName);
    SchemeRecBytes bytes = EncodeSchemeRec(presentColours);
    ReplaceFile(fileSystem, directory + kDefaultSchemeName + kSchemeExtension, bytes.data(),
                bytes.size(), Durability::Flushed);
}

SchemeListing ListSchemes(FileSystem& fileSystem, const std::string& directory, TOptionRec& options,
                          const TSchemeRec& presentColours) {
    SchemeListing listing;
    for (const std::string& entry : fileSystem.ListDirectory(directory)) {
        if (std::optional<std::string> name = SchemeNameOf(entry)) {
            listing.names.push_back(std::move(*name));
        }
    }
    if (listing.names.empty()) {
        CreateDefaultScheme(fileSystem, directory, options, presentColours);
        listing.names.push_back(kDefaultSchemeName);
        return listing;
    }
    std::sort(listing.names.begin(), listing.names.end());
    const std::string current = options.SchemeName();
    // Equal names stand side by side after the sort, so searching from the back finds the last of
    // them.
    auto match = std::find(listing.names.rbegin(), listing.names.rend(), current);
    if (match == listing.names.rend()) {
        // `selected` keeps its initial 0, which is the index of this first name.
        options.SetSchemeName(listing.names.front());
    } else {
        // Turns the reverse position into a forward index: with three names and a match on the
        // last, 3 - 1 gives 2.
        listing.selected = static_cast<int>(listing.names.rend() - match - 1);
    }
    return listing;
}

}  // namespace orvetto
