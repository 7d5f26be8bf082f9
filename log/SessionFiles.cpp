// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/SessionFiles.h"

#include <algorithm>
#include <cerrno>

#include "base/IoError.h"
#include "base/ReplaceFile.h"

namespace orvetto {
namespace {

// Cuts the log back to its length before a failed append; the append's failure is what counts.
void CutBackQuietly(File& log, std::uint64_t length) {
    try {
        log.Truncate(length);
        log.Sync();
    } catch (const IoError&) {
    }
}

// Puts back a record that a failed overwrite may have torn.
void PutBackQuietly(File& log, std::uint64_t offset, const SessionRecBytes& record) {
    try {
        log.WriteAt(offset, record.data(), record.size());
        log.Sync();
    } catch (const IoError&) {
    }
}

}  // namespace

CheckpointFold FoldOfCheckpoint(const std::optional<TSessionRec>& last,
                                const TSessionRec& waiting) {
    // Day and start are compared exactly, as doubles. A NaN in either equals nothing, so such a
    // checkpoint is appended.
    if (!last || last->Day != waiting.Day || last->StartTime != waiting.StartTime) {
        return CheckpointFold::Append;
    }
    // On equal durations the log's record stays, which saves a write: 600 s in the log against 900
    // s waiting is replaced, 600 against 600 is kept.
    return waiting.Duration > last->Duration ? CheckpointFold::ReplaceLast
                                             : CheckpointFold::KeepLast;
}

SessionFiles::SessionFiles(FileSystem& fileSystem, std::string directory,
                           std::size_t indexBlockRecords)
    : fileSystem_(fileSystem), directory_(std::move(directory)), index_(indexBlockRecords) {}

std::unique_ptr<File> SessionFiles::OpenLogForReading() {
    // Read-only is tried first, so reading an existing log needs no right to write it; only a log
    // that does not exist is created.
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
    ReplaceFile(fileSystem_, CheckpointPath(), bytes.data(), bytes.size(), Durability::Flushed);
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
    // Rounds down to whole records: a log of 100 bytes ends at 96, and an append there overwrites
    // the torn tail.
    std::uint64_t end = log->Size() / kSessionRecSize * kSessionRecSize;
    SessionRecBytes last{};
    // The test for end comes first, since the unsigned subtraction would wrap on an empty log. A
    // short read counts as no last record, which leads to an append.
    const bool hasLast =
        end > 0 && log->ReadAt(end - kSessionRecSize, last.data(), last.size()) == last.size();
    const CheckpointFold fold =
        FoldOfCheckpoint(hasLast ? std::optional(DecodeSessionRec(last.data())) : std::nullopt,
                         DecodeSessionRec(waiting.data()));
    const bool appended = fold == CheckpointFold::Append;
    try {
        if (fold != CheckpointFold::KeepLast) {
            // With end at 96, an append writes at 96 and a replacement at 64, over the last
            // record.
            log->WriteAt(appended ? end : end - kSessionRecSize, waiting.data(), waiting.size());
            log->Sync();
        }
    } catch (const IoError&) {
        // Undoes what was begun: an append is cut off, a replacement is written over with the
        // bytes read before. The checkpoint is still in place, so the take can be tried again.
        if (appended) {
            CutBackQuietly(*log, end);
        } else {
            PutBackQuietly(*log, end - kSessionRecSize, last);
        }
        throw;
    }
    try {
        fileSystem_.Remove(CheckpointPath());
    } catch (const IoError&) {
        // The checkpoint remains, so the appended copy is taken back. A replacement may stay: the
        // next take finds the same day, start and duration and folds to KeepLast.
        if (appended) {
            CutBackQuietly(*log, end);
        }
        throw;
    }
    // Flushes the folder, so that the removal of the checkpoint also outlasts a power cut.
    fileSystem_.SyncDirectory(directory_);
    return TakeResult::Taken;
}

// A log kept elsewhere through a link is rewritten where it lies: the staging file lies beside
// the file the link leads to.
std::string SessionFiles::StagingPathOfLog() {
    return FolderOf(fileSystem_.ResolveLinks(LogPath())) + "DataCopy.data";
}

void SessionFiles::RemoveLeftoverStaging() {
    try {
        RemoveQuietly(fileSystem_, StagingPathOfLog());
    } catch (const IoError&) {
    }
}

void SessionFiles::RewriteLog(const std::function<bool(const TSessionRec&)>& keep) {
    // The link stays.
    const std::string log = fileSystem_.ResolveLinks(LogPath());
    const std::string folder = FolderOf(log);
    const std::string staging = StagingPathOfLog();
    try {
        std::unique_ptr<File> copy = CreateTemporaryFile(fileSystem_, staging);
        // Comes before the rename because the staging file then becomes the log itself.
        copy->TakeAccessOf(log);
        std::vector<std::uint8_t> kept;
        std::uint64_t written = 0;
        // Writes the gathered records at the running offset and empties the batch. A batch goes
        // out at 262144 bytes, which is 8192 records, so memory use does not grow with the log.
        auto flushKept = [&] {
            copy->WriteAt(written, kept.data(), kept.size());
            written += kept.size();
            kept.clear();
        };
        // The records come through the shared chunk_, so keep must not read the log through this
        // same object: that would overwrite the chunk being visited.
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
        // The order matters. The copy is flushed before it takes the log's name, so a power cut
        // cannot leave that name on unwritten data, and closed first because Windows may refuse to
        // rename an open file. The index is forgotten as its blocks describe the old log.
        copy->Sync();
        copy.reset();
        index_.Forget();
        fileSystem_.Rename(staging, log);
    } catch (const IoError&) {
        // Until the rename succeeds the old log is unchanged, so dropping the staging file is all
        // the undoing needed.
        RemoveQuietly(fileSystem_, staging);
        throw;
    }
    fileSystem_.SyncDirectory(folder);
}

}  // namespace orvetto
