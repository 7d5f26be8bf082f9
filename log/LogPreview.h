// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "log/SessionRec.h"

namespace orvetto {

// The session files of a folder as the window's next rebuild will find them, read without
// changing anything: a waiting checkpoint shows in the log as taking it would put it there (by
// the window's own rule, FoldOfCheckpoint), and `Process` as gone. `Process` is read once, and
// the fold is decided on the very log that is then read, so a running copy taking the
// checkpoint in between shows the session once, never twice. Files open for reading only,
// whatever mode is asked for; a missing log beside a waiting checkpoint reads as the log the
// window would make of it, and a missing log with nothing waiting stays missing ("File not
// found"); every write, rename and removal is refused. Readers such as the command line see what
// the window shows and can never alter the files that a running copy of the program is using.
class LogPreview final : public FileSystem {
public:
    LogPreview(FileSystem& fileSystem, const std::string& directory);

    // The waiting checkpoint as the last opening of the log showed it, in the log's last place.
    // None when `Process` is missing, short or unreadable, or when the log already holds that
    // session at least as long (a move cut short), the cases in which the window adds nothing.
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
    std::string logPath_;
    std::string checkpointPath_;
    std::optional<SessionRecBytes> waiting_;
    std::optional<TSessionRec> pending_;
};

}  // namespace orvetto
