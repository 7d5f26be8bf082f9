// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/LogPreview.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/IoError.h"

namespace orvetto {
namespace {

[[noreturn]] void Refuse(const std::string& path) {
    throw IoError(EROFS, path);
}

// A file opened for reading; writing through it is refused.
class ReadOnlyFile final : public File {
public:
    ReadOnlyFile(std::unique_ptr<File> file, std::string path)
        : file_(std::move(file)), path_(std::move(path)) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        return file_->ReadAt(offset, buffer, size);
    }
    void WriteAt(std::uint64_t, const void*, std::size_t) override { Refuse(path_); }
    std::uint64_t Size() override { return file_->Size(); }
    void Truncate(std::uint64_t) override { Refuse(path_); }
    void Sync() override { Refuse(path_); }

private:
    std::unique_ptr<File> file_;
    std::string path_;
};

// The log with the waiting checkpoint in the place where taking it would append it: after the
// last whole record, over a trailing partial one.
class LogWithCheckpoint final : public File {
public:
    LogWithCheckpoint(std::unique_ptr<File> log, std::string path, const SessionRecBytes& pending)
        : log_(std::move(log), std::move(path)),
          logEnd_(log_.Size() / kSessionRecSize * kSessionRecSize),
          pending_(pending) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        if (offset < logEnd_) {
            std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, logEnd_ - offset));
            done = log_.ReadAt(offset, out, want);
            if (done < want) {
                return done;  // the log was cut while it was read: no record beyond the cut
            }
        }
        std::uint64_t at = offset + done;
        if (done < size && at >= logEnd_ && at < logEnd_ + kSessionRecSize) {
            auto from = static_cast<std::size_t>(at - logEnd_);
            std::size_t count = std::min(size - done, kSessionRecSize - from);
            std::memcpy(out + done, pending_.data() + from, count);
            done += count;
        }
        return done;
    }
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        log_.WriteAt(offset, data, size);
    }
    std::uint64_t Size() override { return logEnd_ + kSessionRecSize; }
    void Truncate(std::uint64_t size) override { log_.Truncate(size); }
    void Sync() override { log_.Sync(); }

private:
    ReadOnlyFile log_;
    std::uint64_t logEnd_;
    SessionRecBytes pending_;
};

}  // namespace

LogPreview::LogPreview(FileSystem& fileSystem, const std::string& directory)
    : fileSystem_(fileSystem),
      logPath_(directory + "Data.data"),
      checkpointPath_(directory + "Process") {
    std::optional<SessionRecBytes> waiting = ReadWaitingCheckpoint();
    if (waiting && !LogEndsWith(*waiting)) {
        pendingBytes_ = waiting;
        pending_ = DecodeSessionRec(waiting->data());
    }
}

std::optional<SessionRecBytes> LogPreview::ReadWaitingCheckpoint() {
    try {
        std::unique_ptr<File> checkpoint = fileSystem_.Open(checkpointPath_, OpenMode::ReadOnly);
        SessionRecBytes record{};
        if (checkpoint->ReadAt(0, record.data(), record.size()) == record.size()) {
            return record;
        }
    } catch (const IoError&) {
    }
    return std::nullopt;
}

bool LogPreview::LogEndsWith(const SessionRecBytes& record) {
    try {
        std::unique_ptr<File> log = fileSystem_.Open(logPath_, OpenMode::ReadOnly);
        std::uint64_t end = log->Size() / kSessionRecSize * kSessionRecSize;
        SessionRecBytes last{};
        return end > 0 &&
               log->ReadAt(end - kSessionRecSize, last.data(), last.size()) == last.size() &&
               last == record;
    } catch (const IoError&) {
        return false;  // the reading of the log itself reports why it cannot be read
    }
}

std::unique_ptr<File> LogPreview::Open(const std::string& path, OpenMode) {
    if (path == checkpointPath_ && pendingBytes_) {
        throw IoError(ENOENT, path);
    }
    std::unique_ptr<File> file = fileSystem_.Open(path, OpenMode::ReadOnly);
    if (path == logPath_ && pendingBytes_) {
        return std::make_unique<LogWithCheckpoint>(std::move(file), path, *pendingBytes_);
    }
    return std::make_unique<ReadOnlyFile>(std::move(file), path);
}

void LogPreview::Rename(const std::string&, const std::string& to) {
    Refuse(to);
}

void LogPreview::Remove(const std::string& path) {
    Refuse(path);
}

void LogPreview::SyncDirectory(const std::string& directory) {
    Refuse(directory);
}

std::vector<std::string> LogPreview::ListDirectory(const std::string& directory) {
    return fileSystem_.ListDirectory(directory);
}

}  // namespace orvetto
