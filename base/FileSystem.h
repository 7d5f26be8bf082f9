// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvetto {

// An open file. Every failure raises IoError.
class File {
public:
    virtual ~File() = default;
    // Reads up to size bytes at offset; fewer only at the end of the file.
    virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) = 0;
    // Writes all size bytes at offset.
    virtual void WriteAt(std::uint64_t offset, const void* data, std::size_t size) = 0;
    virtual std::uint64_t Size() = 0;
    virtual void Truncate(std::uint64_t size) = 0;
    // Flushes the file's data to the disk.
    virtual void Sync() = 0;
    // Gives this file, which is to replace the file at path, that file's permissions and, where
    // the program may, its owner: a replacement keeps who may read and write the file. Nothing
    // when there is no such file. A layer without such rights keeps this one.
    virtual void TakeAccessOf(const std::string& /*path*/) {}
};

enum class OpenMode {
    ReadOnly,
    ReadWrite,        // the file must exist
    CreateReadWrite,  // created when missing, kept otherwise
    CreateTruncate,   // created when missing, emptied otherwise
    CreateNew,        // created here; fails on any existing entry, a link included
};

// Every file operation of the program goes through this layer, so tests can make any step fail.
// Open gives only regular files: a folder, a FIFO, a device or a socket at the path is refused
// with an IoError at once, never waited on.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode) = 0;
    // Replaces `to` by `from` in one step.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    virtual void Remove(const std::string& path) = 0;
    // Makes renames and removals inside the folder durable.
    virtual void SyncDirectory(const std::string& directory) = 0;
    // The names of the regular files in a folder (a link counts as what it leads to), in no
    // particular order.
    virtual std::vector<std::string> ListDirectory(const std::string& directory) = 0;
    // The path a chain of symbolic links at path ends at, or path itself when it is no link
    // (or does not exist). The target need not exist. A layer without links keeps this one.
    virtual std::string ResolveLinks(const std::string& path) { return path; }
};

// The machine's own files.
FileSystem& SystemFileSystem();

}  // namespace orvetto
