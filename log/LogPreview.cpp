// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/LogPreview.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/IoError.h"
#include "log/SessionFiles.h"

namespace orvetto {
namespace {

[[noreturn]] void Refuse(const std::string& path) {
    throw IoError(EROFS, path);
}

// A file opened for reading, or a missing one read as empty; writing through it is refused.
class ReadOnlyFile final : public File {
public:
    ReadOnlyFile(std::unique_ptr<File> file, std::string path)
        : file_(std::move(file)), path_(std::move(path)) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        return file_ ? file_->ReadAt(offset, buffer, size) : 0;
    }
    void WriteAt(std::uint64_t, const void*, std::size_t) override { Refuse(path_); }
    std::uint64_t Size() override { return file_ ? file_->Size() : 0; }
    void Truncate(std::uint64_t) override { Refuse(path_); }
    void Sync() override { Refuse(path_); }

private:
    std::unique_ptr<File> file_;
    std::string path_;
};

// The log's first `kept` bytes (a missing log has none), then the waiting checkpoint: after the
// last whole record, over a trailing partial one, or in the place of the record of its session.
class LogWithCheckpoint final : public File {
public:
    // kept has to be a whole number of records, and 0 when log is null, since ReadAt goes to the
    // log only for bytes below it.
    LogWithCheckpoint(std::unique_ptr<File> log, std::string path, std::uint64_t kept,
                      const SessionRecBytes& pending)
        : log_(std::move(log)), path_(std::move(path)), kept_(kept), pending_(pending) {}

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        if (offset < kept_) {
            // The minimum is taken in 64 bits before the cast, so a long remainder cannot be cut
            // short where size_t is narrower.
            std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, kept_ - offset));
            done = log_->ReadAt(offset, out, want);
            if (done < want) {
                return done;  // the log was cut while it was read: no record beyond the cut
            }
        }
        // With S for kSessionRecSize and kept_ at 3S, a read of 2S bytes at 2S takes S from the
        // log and S from pending_, and a read at 3S + 8 starts 8 bytes into pending_. From 4S on a
        // read gives 0 bytes, the end of the file.
        std::uint64_t at = offset + done;
        if (done < size && at >= kept_ && at < kept_ + kSessionRecSize) {
            auto from = static_cast<std::size_t>(at - kept_);
            std::size_t count = std::min(size - done, kSessionRecSize - from);
            std::memcpy(out + done, pending_.data() + from, count);
            done += count;
        }
        return done;
    }
    void WriteAt(std::uint64_t, const void*, std::size_t) override { Refuse(path_); }
    std::uint64_t Size() override { return kept_ + kSessionRecSize; }
    void Truncate(std::uint64_t) override { Refuse(path_); }
    void Sync() override { Refuse(path_); }

private:
    std::unique_ptr<File> log_;
    std::string path_;
    std::uint64_t kept_;
    SessionRecBytes pending_;
};

std::optional<TSessionRec> LastRecord(File& log, std::uint64_t end) {
    SessionRecBytes last{};
    // The test for 0 comes first, as end - kSessionRecSize would wrap around. A short read, from a
    // log cut in the meantime, counts as no last record.
    if (end == 0 || log.ReadAt(end - kSessionRecSize, last.data(), last.size()) != last.size()) {
        return std::nullopt;
    }
    return DecodeSessionRec(last.data());
}

}  // namespace

// The file names are joined on as they are, so directory must bring its own trailing separator.
// waiting_ is declared after fileSystem_ and checkpointPath_ and so initialized after them, which
// ReadWaitingCheckpoint() needs.
LogPreview::LogPreview(FileSystem& fileSystem, const std::string& directory, CheckpointOwner owner)
    : fileSystem_(fileSystem),
      owner_(owner),
      logPath_(directory + "Data.data"),
      checkpointPath_(directory + "Process"),
      waiting_(ReadWaitingCheckpoint()) {}

std::optional<SessionRecBytes> LogPreview::ReadWaitingCheckpoint() {
    try {
        std::unique_ptr<File> checkpoint = fileSystem_.Open(checkpointPath_, OpenMode::ReadOnly);
        SessionRecBytes record{};
        // A file shorter than one record falls through to nullopt, like one that cannot be opened
        // or read.
        if (checkpoint->ReadAt(0, record.data(), record.size()) == record.size()) {
            return record;
        }
    } catch (const IoError&) {
    }
    return std::nullopt;
}

std::unique_ptr<File> LogPreview::OpenLog() {
    std::unique_ptr<File> log;
    try {
        log = fileSystem_.Open(logPath_, OpenMode::ReadOnly);
    } catch (const IoError& error) {
        // The window makes a missing log, and a stopped copy's checkpoint goes into it.
        if (!waiting_ || error.ErrorNumber() != ENOENT) {
            throw;
        }
    }
    pending_.reset();
    // Rounds down to whole records: three records and 5 stray bytes give the end of the third, so
    // an appended checkpoint lies over the stray bytes.
    const std::uint64_t end = log ? log->Size() / kSessionRecSize * kSessionRecSize : 0;
    std::optional<TSessionRec> last;
    if (waiting_ && log) {
        last = LastRecord(*log, end);
    }
    const CheckpointFold fold = waiting_
                                    ? FoldOfCheckpoint(last, DecodeSessionRec(waiting_->data()))
                                    : CheckpointFold::KeepLast;
    if (fold != CheckpointFold::KeepLast) {
        pending_ = DecodeSessionRec(waiting_->data());
    }
    // A running copy's session is kept in pending_ for the caller to list, while the log is handed
    // out without it.
    if (fold == CheckpointFold::KeepLast || owner_ == CheckpointOwner::RunningCopy) {
        return std::make_unique<ReadOnlyFile>(std::move(log), logPath_);
    }
    // With three whole records, Append keeps all three and the file shows four; a replacing fold
    // keeps two and shows three, the checkpoint as the last.
    return std::make_unique<LogWithCheckpoint>(
        std::move(log), logPath_, fold == CheckpointFold::Append ? end : end - kSessionRecSize,
        *waiting_);
}

std::unique_ptr<File> LogPreview::Open(const std::string& path, OpenMode) {
    // Hides the checkpoint already read into waiting_, so a reader that looks for one finds none
    // and cannot take the session a second time.
    if (path == checkpointPath_ && waiting_) {
        throw IoError(ENOENT, path);
    }
    if (path == logPath_) {
        return OpenLog();
    }
    return std::make_unique<ReadOnlyFile>(fileSystem_.Open(path, OpenMode::ReadOnly), path);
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
