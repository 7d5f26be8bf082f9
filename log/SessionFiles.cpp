#include "log/SessionFiles.h"

#include <algorithm>
#include <cerrno>

#include "log/IoError.h"
#include "log/ReplaceFile.h"

namespace orvetto {
namespace {

constexpr std::size_t kChunkSize = 1 << 18;

// Cuts the log back to its length before a failed append; the append's failure is what counts.
void CutBackQuietly(File& log, std::uint64_t length) {
    try {
        log.Truncate(length);
        log.Sync();
    } catch (const IoError&) {
    }
}

}  // namespace

SessionFiles::SessionFiles(FileSystem& fileSystem, std::string directory)
    : fileSystem_(fileSystem), directory_(std::move(directory)) {}

std::vector<std::uint8_t>& SessionFiles::ChunkBuffer() {
    chunk_.resize(kChunkSize);
    return chunk_;
}

std::unique_ptr<File> SessionFiles::OpenLogForReading() {
    try {
        return fileSystem_.Open(LogPath(), OpenMode::ReadOnly);
    } catch (const IoError& error) {
        if (error.ErrorNumber() != ENOENT) {
            throw;  // an existing log that cannot be opened must never be replaced by an empty one
        }
    }
    return fileSystem_.Open(LogPath(), OpenMode::CreateReadWrite);
}

void SessionFiles::WriteCheckpoint(const TSessionRec& record) {
    SessionRecBytes bytes = EncodeSessionRec(record);
    ReplaceFile(fileSystem_, CheckpointPath(), bytes.data(), bytes.size(), Durability::RenameOnly);
}

SessionFiles::TakeResult SessionFiles::TakeCheckpoint() {
    SessionRecBytes waiting{};
    try {
        std::unique_ptr<File> checkpoint = fileSystem_.Open(CheckpointPath(), OpenMode::ReadOnly);
        if (checkpoint->ReadAt(0, waiting.data(), waiting.size()) < waiting.size()) {
            return TakeResult::Unreadable;
        }
    } catch (const IoError& error) {
        return error.ErrorNumber() == ENOENT ? TakeResult::NothingWaiting : TakeResult::Unreadable;
    }

    std::unique_ptr<File> log = fileSystem_.Open(LogPath(), OpenMode::CreateReadWrite);
    std::uint64_t end = log->Size() / kSessionRecSize * kSessionRecSize;
    // A fold cut short after the append leaves the record as the log's last one: take it once.
    SessionRecBytes last{};
    bool alreadyLogged =
        end > 0 && log->ReadAt(end - kSessionRecSize, last.data(), last.size()) == last.size() &&
        last == waiting;
    if (!alreadyLogged) {
        try {
            log->WriteAt(end, waiting.data(), waiting.size());
            log->Sync();
        } catch (const IoError&) {
            CutBackQuietly(*log, end);
            throw;
        }
    }
    try {
        fileSystem_.Remove(CheckpointPath());
    } catch (const IoError&) {
        if (!alreadyLogged) {
            CutBackQuietly(*log, end);
        }
        throw;
    }
    fileSystem_.SyncDirectory(directory_);
    return TakeResult::Taken;
}

void SessionFiles::RewriteLog(const std::function<bool(const TSessionRec&)>& keep) {
    try {
        std::unique_ptr<File> staging = fileSystem_.Open(StagingPath(), OpenMode::CreateTruncate);
        std::vector<std::uint8_t> kept;
        std::uint64_t written = 0;
        auto flushKept = [&] {
            staging->WriteAt(written, kept.data(), kept.size());
            written += kept.size();
            kept.clear();
        };
        ForEachLogRecord([&](const TSessionRec& record) {
            if (keep(record)) {
                SessionRecBytes bytes = EncodeSessionRec(record);
                kept.insert(kept.end(), bytes.begin(), bytes.end());
                if (kept.size() >= kChunkSize) {
                    flushKept();
                }
            }
        });
        flushKept();
        staging->Sync();
        staging.reset();
        fileSystem_.Rename(StagingPath(), LogPath());
    } catch (const IoError&) {
        RemoveQuietly(fileSystem_, StagingPath());
        throw;
    }
    fileSystem_.SyncDirectory(directory_);
}

}  // namespace orvetto
