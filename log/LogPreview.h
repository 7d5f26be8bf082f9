// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "log/SessionRec.h"

namespace orvetto {

// Whose a waiting checkpoint is. A copy that stopped left it for the next start, which moves it
// into the log; a copy that runs keeps its session in progress there, which its window lists on
// the session's day but counts in no total until the session ends.
enum class CheckpointOwner { StoppedCopy, RunningCopy };

// The session files of a folder as the window finds them, read without changing anything. A
// checkpoint a stopped copy left shows in the log as taking it would put it there (by the
// window's own rule, FoldOfCheckpoint); a running copy's stays out of the log, which then reads
// as it is. Either way `Process` reads as gone. It is read once, and the fold is decided on the
// very log that is then read, so a running copy taking the checkpoint in between shows the
// session once, never twice. Files open for reading only, whatever mode is asked for; a missing
// log beside a waiting checkpoint reads as the log the window would make of it, and a missing
// log with nothing waiting stays missing ("File not found"); every write, rename and removal is
// refused. Readers such as the command line see what the window shows and can never alter the
// files that a running copy of the program is using.
class LogPreview final : public FileSystem {
public:
    LogPreview(FileSystem& fileSystem, const std::string& directory, CheckpointOwner owner);

    // The waiting checkpoint as the last opening of the log showed it: in the log's last place,
    // or beside the log when a running copy owns it. None when `Process` is missing, short or
    // unreadable, or when the log already holds that session at least as long (a move cut
    // short), the cases in which the window adds nothing.
    const std::optional<TSessionRec>& Pending() const { return pending_; }

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void SyncDirectory(const std::string& directory) override;
    std::vector<std::string> ListDirectory(const std::string& directory) override;

private:
    std::optional<SessionRecBytes> ReadWaitingCheckpoint();
    std::unique_ptr<File> OpenLog();

    FileSystem& fileSystem_;
    CheckpointOwner owner_;
    std::string logPath_;
    std::string checkpointPath_;
    std::optional<SessionRecBytes> waiting_;
    std::optional<TSessionRec> pending_;
};

}  // namespace orvetto
