// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <string>

#include "platform/InstanceGuard.h"
#include "platform/LockFile.h"
#include "platform/PrivateFolders.h"

namespace orvetto {
namespace {

// A folder only this user can enter: the user's own, no link, mode 0700. A lock in any other
// folder could be planted or held by someone else.
bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

// The user's runtime folder when it is private; otherwise a private folder of the program's in
// the user's cache folder, or, where that cannot be made or is not the user's alone, one in the
// machine's temporary folder; empty when none can be had.
std::string GuardFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && IsPrivateFolder(runtime)) {
        return runtime;
    }
    const std::string fallbacks[] = {
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString() +
            "/orvetto-runtime",
        "/tmp/orvetto-runtime-" + std::to_string(::geteuid()),
    };
    for (const std::string& fallback : fallbacks) {
        MakePrivateFolders(fallback);
        if (IsPrivateFolder(fallback)) {
            return fallback;
        }
    }
    return {};
}

}  // namespace

std::string SessionFolder() {
    return GuardFolder();
}

std::unique_ptr<InstanceGuard> AcquireInstanceGuard() {
    const std::string folder = GuardFolder();
    FileLock lock = folder.empty() ? FileLock{} : LockFileAt(folder + "/MYPROGRAM_CHECKEXIST");
    switch (lock.outcome) {
        case LockOutcome::Taken:
            return std::move(lock.held);
        case LockOutcome::HeldElsewhere:
            return nullptr;
        case LockOutcome::Unusable:
            break;
    }
    return std::make_unique<InstanceGuard>();
}

}  // namespace orvetto
