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
// changing anything: a waiting checkpoint shows as the log's last record, as if it had been
// taken, and `Process` as gone. Files open for reading only, whatever mode is asked for, so a
// missing log stays missing ("File not found"); every write, rename and removal is refused.
// Readers such as the command line see what the window shows and can never alter the files
// that a running copy of the program is using.
class LogPreview final : public FileSystem {
public:
    LogPreview(FileSystem& fileSystem, const std::string& directory);

    // The waiting checkpoint shown at the end of the log. None when `Process` is missing, short
    // or unreadable, or when the log already ends with it (a move cut short), exactly the cases
    // in which the window takes nothing.
    const std::optional<TSessionRec>& Pending() const { return pending_; }

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void SyncDirectory(const std::string& directory) override;
    std::vector<std::string> ListDirectory(const std::string& directory) override;

private:
    std::optional<SessionRecBytes> ReadWaitingCheckpoint();
    bool LogEndsWith(const SessionRecBytes& record);

    FileSystem& fileSystem_;
    std::string logPath_;
    std::string checkpointPath_;
    std::optional<SessionRecBytes> pendingBytes_;
    std::optional<TSessionRec> pending_;
};

}  // namespace orvetto
