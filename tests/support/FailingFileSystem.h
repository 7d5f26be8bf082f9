// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include "base/FileSystem.h"
#include "base/IoError.h"

namespace orvetto::test {

// Thrown in place of a call at which the process is taken to stop dead: nothing after it runs,
// no clean-up included, and the files stay as the earlier calls left them.
struct SimulatedCrash {};

// The real file layer, with any one call (or every call from one on) made to fail with a chosen
// error number, or the process made to stop at a call. Calls are counted from 1 across all
// operations and open files; with opensOnly, only the opening of files counts and fails.
class FailingFileSystem final : public FileSystem {
public:
    void FailFrom(int call, int errorNumber, bool everyLaterCallToo, bool opensOnly = false) {
        failAt_ = call;
        errorNumber_ = errorNumber;
        persistent_ = everyLaterCallToo;
        opensOnly_ = opensOnly;
    }
    void CrashAt(int call) { crashAt_ = call; }
    void Heal() {
        failAt_ = 0;
        crashAt_ = 0;
    }
    int Calls() const { return calls_; }
    bool Failed() const { return failed_; }

    // Counts one call and throws when it is a failing one.
    void Step(const std::string& path, bool opening = false) {
        ++calls_;
        opens_ += opening ? 1 : 0;
        if (crashAt_ > 0 && calls_ == crashAt_) {
            failed_ = true;
            throw SimulatedCrash{};
        }
        if (opensOnly_ && !opening) {
            return;
        }
        const int counted = opensOnly_ ? opens_ : calls_;
        if (failAt_ > 0 && (counted == failAt_ || (persistent_ && counted > failAt_))) {
            failed_ = true;
            throw IoError(errorNumber_, path);
        }
    }

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    void Rename(const std::string& from, const std::string& to) override {
        Step(to);
        SystemFileSystem().Rename(from, to);
    }
    void Remove(const std::string& path) override {
        Step(path);
        SystemFileSystem().Remove(path);
    }
    void SyncDirectory(const std::string& directory) override {
        Step(directory);
        SystemFileSystem().SyncDirectory(directory);
    }
    std::vector<std::string> ListDirectory(const std::string& directory) override {
        Step(directory);
        return SystemFileSystem().ListDirectory(directory);
    }
    std::string ResolveLinks(const std::string& path) override {
        Step(path);
        return SystemFileSystem().ResolveLinks(path);
    }

private:
    int calls_ = 0;
    int opens_ = 0;
    int failAt_ = 0;
    int crashAt_ = 0;
    int errorNumber_ = EIO;
    bool persistent_ = false;
    bool opensOnly_ = false;
    bool failed_ = false;
};

class FailingFile final : public File {
public:
    FailingFile(FailingFileSystem& owner, std::unique_ptr<File> file, std::string path)
        : owner_(owner), file_(std::move(file)), path_(std::move(path)) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        owner_.Step(path_);
        return file_->ReadAt(offset, buffer, size);
    }
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        owner_.Step(path_);
        file_->WriteAt(offset, data, size);
    }
    std::uint64_t Size() override {
        owner_.Step(path_);
        return file_->Size();
    }
    void Truncate(std::uint64_t size) override {
        owner_.Step(path_);
        file_->Truncate(size);
    }
    void Sync() override {
        owner_.Step(path_);
        file_->Sync();
    }
    void TakeAccessOf(const std::string& path) override {
        owner_.Step(path_);
        file_->TakeAccessOf(path);
    }

private:
    FailingFileSystem& owner_;
    std::unique_ptr<File> file_;
    std::string path_;
};

inline std::unique_ptr<File> FailingFileSystem::Open(const std::string& path, OpenMode mode) {
    Step(path, true);
    return std::make_unique<FailingFile>(*this, SystemFileSystem().Open(path, mode), path);
}

}  // namespace orvetto::test
