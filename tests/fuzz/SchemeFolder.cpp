// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchemeFolder.h"

#include <algorithm>
#include <stdexcept>

#include "options/OptionRec.h"
#include "options/SchemeList.h"

namespace orvetto::fuzz {
namespace {

// Fills a folder in memory with scheme files taken from fuzz bytes, then works out which of them
// should load again. Filling comes first, because the second step reads the folder's listing back.
// Both use the same folder and extension.
bool FolderCanHold(const std::string& name) {
    // The explicit length 2 keeps the NUL byte in the searched set; without it the literal would
    // end at the slash.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool StoredUnchanged(const std::string& name) {
    TOptionRec stored;
    try {
        stored.SetSchemeName(name);
    } catch (const std::invalid_argument&) {
        return false;
    }
    return stored.SchemeName() == name;
}

}  // namespace

void PutSchemeFiles(FuzzInput& input, MemoryFileSystem& fileSystem) {
    while (!input.AtEnd()) {
        const bool scheme = (input.Byte() & 1) != 0;
        Bytes name = input.Block();
        Bytes content = input.Block();
        std::string entry(name.begin(), name.end());
        if (scheme) {
            entry += kSchemeExtension;
        }
        if (FolderCanHold(entry)) {
            fileSystem.Put(kFolder + entry, std::move(content));
        }
    }
}

std::vector<std::string> LoadableSchemes(MemoryFileSystem& fileSystem) {
    const std::string extension = kSchemeExtension;
    std::vector<std::string> names;
    for (const std::string& entry : fileSystem.ListDirectory(kFolder)) {
        // The strict comparison drops a file called just ".color", whose scheme name would be
        // empty; "a.color" gives "a".
        if (entry.size() > extension.size() && entry.ends_with(extension)) {
            std::string name = entry.substr(0, entry.size() - extension.size());
            if (StoredUnchanged(name)) {
                names.push_back(std::move(name));
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace orvetto::fuzz
