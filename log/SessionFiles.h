// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AlignedBuffer.h"
#include "base/FileSystem.h"
#include "log/LogDayIndex.h"
#include "log/SessionRec.h"

namespace orvetto {

// How a waiting checkpoint joins a log whose last whole record is `last` (none when the log is
// empty): appended after it or, when the two are one session (the same day and the same start:
// a fold cut short after its append, or an older checkpoint that a power cut brought back),
// kept once, as the longer of the two. The one rule of the window and of every reader of the log.
enum class CheckpointFold { Append, ReplaceLast, KeepLast };
CheckpointFold FoldOfCheckpoint(const std::optional<TSessionRec>& last, const TSessionRec& waiting);

// The three session files in the program's folder: the log `Data.data`, the checkpoint
// `Process` of the running session and the staging file `DataCopy.data` of a rewrite.
// Each operation opens, uses and closes its files; failures raise IoError.
class SessionFiles {
public:
    // The blocks of records that the reads keep of the log (LogDayIndex): a read from a day on
    // starts at the beginning of one.
    static constexpr std::size_t kIndexBlockRecords = 512;
    SessionFiles(FileSystem& fileSystem, std::string directory,
                 std::size_t indexBlockRecords = kIndexBlockRecords);

    const std::string& Directory() const { return directory_; }
    std::string LogPath() const { return directory_ + "Data.data"; }
    std::string CheckpointPath() const { return directory_ + "Process"; }
    std::string StagingPath() const { return directory_ + "DataCopy.data"; }

    // Calls visit for every whole record of the log, in file order. A missing log is created
    // empty; a trailing partial record is not read.
    template <typename Visitor>
    void ForEachLogRecord(Visitor&& visit) {
        ForEachLogRecordFrom(std::nullopt, visit);
    }

    // The same for the records from the first one that may lie on firstDay or later (every
    // record with no first day): each record left out lies on an earlier day or on none. Once
    // the log has been read, a log whose days rise, as the program writes it, is read from the
    // block of records where firstDay begins, whatever its length.
    template <typename Visitor>
    void ForEachLogRecordFrom(std::optional<std::int64_t> firstDay, Visitor&& visit);

    // Replaces the checkpoint with this record in one step (temporary file, then rename), on the
    // disk before it returns: file and folder are flushed, so a power cut after it keeps it.
    void WriteCheckpoint(const TSessionRec& record);

    enum class TakeResult { NothingWaiting, Unreadable, Taken };
    // Moves a waiting checkpoint into the log: the record is appended and flushed before
    // `Process` goes, so a failure, a crash or a power cut at any step neither loses nor doubles
    // it. A checkpoint of the session the log ends with (same day, same start) is that session:
    // the log keeps one record of it, the longer one. A missing, short or unreadable `Process`
    // is left alone and reported only in the result.
    TakeResult TakeCheckpoint();

    // Rewrites the log keeping the records for which keep is true, in order: the staging file
    // is written whole and flushed, then renamed over the log. When `Data.data` is a link, the
    // file it leads to is rewritten (the staging file lies beside that one) and the link stays.
    void RewriteLog(const std::function<bool(const TSessionRec&)>& keep);

    // A rewrite cut short by a kill or a power cut leaves its staging file, as large as the log;
    // the next start removes that file, beside the file the log leads to, and nothing else. A
    // failure leaves it for the next rewrite, which replaces it.
    void RemoveLeftoverStaging();

private:
    static constexpr std::size_t kChunkSize = 1 << 18;

    std::string StagingPathOfLog();
    std::unique_ptr<File> OpenLogForReading();

    FileSystem& fileSystem_;
    std::string directory_;
    AlignedBuffer chunk_{kChunkSize};
    LogDayIndex index_;
};

template <typename Visitor>
void SessionFiles::ForEachLogRecordFrom(std::optional<std::int64_t> firstDay, Visitor&& visit) {
    std::unique_ptr<File> log = OpenLogForReading();
    std::uint64_t end = log->Size() / kSessionRecSize * kSessionRecSize;
    for (std::uint64_t offset = index_.StartOfRead(firstDay, end); offset < end;) {
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), end - offset));
        std::size_t got =
            log->ReadAt(offset, chunk_.data(), want) / kSessionRecSize * kSessionRecSize;
        if (got == 0) {
            break;
        }
        if (!index_.Take(chunk_.data(), got)) {
            offset = 0;
            continue;
        }
        for (std::size_t i = 0; i < got; i += kSessionRecSize) {
            visit(DecodeSessionRec(chunk_.data() + i));
        }
        offset += got;
    }
}

}  // namespace orvetto
