// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ReplaceFile.h"

#include "base/IoError.h"

namespace orvetto {

// Swaps a file's content by writing a temporary neighbour and renaming it over the target, with
// helpers for the folder, the fresh temporary and the tidying up. Access rights are taken over
// before the first byte is written, and flushing, where asked for, comes before the rename.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::unique_ptr<File> CreateTemporaryFile(FileSystem& fileSystem, const std::string& path) {
    RemoveQuietly(fileSystem, path);
    return fileSystem.Open(path, OpenMode::CreateNew);
}

void RemoveQuietly(FileSystem& fileSystem, const std::string& path) {
    try {
        fileSystem.Remove(path);
    } catch (const IoError&) {
    }
}

void ReplaceFile(FileSystem& fileSystem, const std::string& path, const std::uint8_t* bytes,
                 std::size_t size, Durability durability) {
    const std::string temporary = path + ".tmp";
    try {
        std::unique_ptr<File> file = CreateTemporaryFile(fileSystem, temporary);
        file->TakeAccessOf(path);
        file->WriteAt(0, bytes, size);
        if (durability == Durability::Flushed) {
            file->Sync();
        }
        // Closes the file, so the rename works on one no longer held open here.
        file.reset();
        fileSystem.Rename(temporary, path);
    } catch (const IoError&) {
        RemoveQuietly(fileSystem, temporary);
        // RemoveQuietly swallows its own IoError, so the first failure is the one raised again.
        throw;
    }
    if (durability == Durability::Flushed) {
        fileSystem.SyncDirectory(FolderOf(path));
    }
}

}  // namespace orvetto
