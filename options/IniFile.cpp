// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/IniFile.h"

#include <cerrno>

#include "base/IoError.h"
#include "base/ReplaceFile.h"

namespace orvetto {

// Moves an IniDocument between memory and a file in one piece: reading checks the size before
// allocating the buffer, and storing hands the whole text to ReplaceFile.
IniDocument ReadIniFile(FileSystem& fileSystem, const std::string& path) {
    std::unique_ptr<File> file;
    try {
        file = fileSystem.Open(path, OpenMode::ReadOnly);
    } catch (const IoError& error) {
        if (error.ErrorNumber() == ENOENT) {
            return {};
        }
        throw;
    }
    const std::uint64_t size = file->Size();
    if (size > kLargestIniFile) {
        throw IoError(kTooLarge, path);
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    // Cut to the count ReadAt returns, so that a short read leaves no zero bytes at the end for
    // Parse to take as text.
    text.resize(file->ReadAt(0, text.data(), text.size()));
    return IniDocument::Parse(text);
}

void StoreIniFile(FileSystem& fileSystem, const std::string& path, const IniDocument& document) {
    const std::string text = document.Text();
    ReplaceFile(fileSystem, path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                Durability::Flushed);
}

}  // namespace orvetto
