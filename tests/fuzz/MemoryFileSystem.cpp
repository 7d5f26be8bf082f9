// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryFileSystem.h"

#include <array>
#include <cstring>

#include "base/IoError.h"

namespace orvetto::fuzz {
namespace {

// Holds the bytes through a shared pointer, so a handle goes on reading and writing them after its
// path is renamed, removed or replaced. It reports calls to the owner by reference, so the file
// system must outlive its open files.
class MemoryFile final : public File {
public:
    MemoryFile(MemoryFileSystem& owner, std::shared_ptr<Bytes> content, std::string path,
               bool writable)
        : owner_(owner),
          content_(std::move(content)),
          path_(std::move(path)),
          writable_(writable) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        owner_.Step(path_);
        if (offset >= content_->size()) {
            return 0;
        }
        // The check above keeps this unsigned subtraction from wrapping. With 10 bytes stored,
        // asking for 4 at offset 8 gives 2.
        std::size_t count = std::min<std::uint64_t>(size, content_->size() - offset);
        std::memcpy(buffer, content_->data() + offset, count);
        return count;
    }

    void WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        StepWritable();
        // Count rather than Step, because half the bytes must be stored before the throw: a
        // failing 5-byte write leaves 2.
        if (int error = owner_.Count()) {
            // As a write that fills the disk: the first part may have gone out.
            Write(offset, data, size / 2);
            throw IoError(error, path_);
        }
        Write(offset, data, size);
    }

    std::uint64_t Size() override {
        owner_.Step(path_);
        return content_->size();
    }

    void Truncate(std::uint64_t size) override {
        StepWritable();
        owner_.Step(path_);
        content_->resize(size);
    }

    void Sync() override { owner_.Step(path_); }

private:
    // Counts a call only when it is about to throw. A writable file passes uncounted and the
    // caller counts, so either way one operation is one call. An armed fault takes precedence over
    // EBADF.
    void StepWritable() {
        if (!writable_) {
            owner_.Step(path_);
            throw IoError(EBADF, path_);
        }
    }

    void Write(std::uint64_t offset, const void* data, std::size_t size) {
        // An empty write past the end must not grow the file.
        if (size == 0) {
            return;
        }
        // Any gap between the old end and the offset is filled with zeros.
        if (content_->size() < offset + size) {
            content_->resize(offset + size);
        }
        std::memcpy(content_->data() + offset, data, size);
    }

    MemoryFileSystem& owner_;
    std::shared_ptr<Bytes> content_;
    std::string path_;
    bool writable_;
};

}  // namespace

Fault ReadFault(FuzzInput& input) {
    static constexpr std::array kErrors = {EIO, ENOSPC, EACCES, EMFILE};
    const std::uint8_t call = input.Byte();
    const std::uint8_t kind = input.Byte();
    // For example, a kind of 0x82 gives index 2, EACCES, and fails every later call too.
    return {call, kErrors[kind % kErrors.size()], (kind & 0x80) != 0};
}

void MemoryFileSystem::Put(const std::string& path, Bytes bytes) {
    // A fresh buffer, so handles already open keep the old bytes.
    files_[path] = std::make_shared<Bytes>(std::move(bytes));
}

const Bytes* MemoryFileSystem::Find(const std::string& path) const {
    auto file = files_.find(path);
    return file == files_.end() ? nullptr : file->second.get();
}

std::vector<std::string> MemoryFileSystem::Paths() const {
    std::vector<std::string> paths;
    for (const auto& [path, content] : files_) {
        paths.push_back(path);
    }
    return paths;
}

void MemoryFileSystem::Arm(Fault fault) {
    fault_ = fault;
    calls_ = 0;
}

int MemoryFileSystem::Count() {
    ++calls_;
    // With call 3, calls 1 and 2 pass and the third fails; the fourth passes again unless
    // everyLaterCallToo is set.
    const bool fails = fault_.call > 0 && (calls_ == fault_.call ||
                                           (fault_.everyLaterCallToo && calls_ > fault_.call));
    failed_ = failed_ || fails;
    return fails ? fault_.errorNumber : 0;
}

void MemoryFileSystem::Step(const std::string& path) {
    if (int error = Count()) {
        throw IoError(error, path);
    }
}

std::unique_ptr<File> MemoryFileSystem::Open(const std::string& path, OpenMode mode) {
    // Counted before anything is looked up, so a failing open neither creates nor empties a file.
    Step(path);
    auto file = files_.find(path);
    if (file != files_.end() && mode == OpenMode::CreateNew) {
        throw IoError(EEXIST, path);
    }
    if (file == files_.end()) {
        if (mode == OpenMode::ReadOnly || mode == OpenMode::ReadWrite) {
            throw IoError(ENOENT, path);
        }
        file = files_.emplace(path, std::make_shared<Bytes>()).first;
    }
    if (mode == OpenMode::CreateTruncate) {
        // Clears the shared buffer in place, so handles already open on this file see it emptied
        // as well.
        file->second->clear();
    }
    return std::make_unique<MemoryFile>(*this, file->second, path, mode != OpenMode::ReadOnly);
}

void MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    Step(to);
    auto file = files_.find(from);
    if (file == files_.end()) {
        throw IoError(ENOENT, to);
    }
    // The pointer is copied first because erasing destroys the map entry that holds it.
    std::shared_ptr<Bytes> content = file->second;
    files_.erase(file);
    files_[to] = std::move(content);
}

void MemoryFileSystem::Remove(const std::string& path) {
    Step(path);
    if (files_.erase(path) == 0) {
        throw IoError(ENOENT, path);
    }
}

void MemoryFileSystem::SyncDirectory(const std::string& directory) {
    Step(directory);
}

std::vector<std::string> MemoryFileSystem::ListDirectory(const std::string& directory) {
    Step(directory);
    std::vector<std::string> names;
    for (const auto& [path, content] : files_) {
        // The directory must end in a slash: "/orvetto/a" is then listed as "a", while
        // "/orvetto/b/c" is skipped for its further slash.
        if (path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
            path.find('/', directory.size()) == std::string::npos) {
            names.push_back(path.substr(directory.size()));
        }
    }
    return names;
}

}  // namespace orvetto::fuzz
