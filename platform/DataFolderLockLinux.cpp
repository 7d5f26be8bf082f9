// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceGuard.h"
#include "platform/LockFile.h"

namespace orvetto {

// Data.lock beside the log; in a folder where it cannot be made (a read-only one) the folder
// itself is locked, which every copy then finds the same way.
std::unique_ptr<InstanceGuard> LockDataFolder(const std::string& folder) {
    FileLock lock = LockFileAt(folder + "Data.lock");
    if (lock.outcome == LockOutcome::Unusable) {
        lock = LockFolder(folder);
    }
    if (lock.outcome == LockOutcome::HeldElsewhere) {
        return nullptr;
    }
    return lock.held ? std::move(lock.held) : std::make_unique<InstanceGuard>();
}

bool DataFolderInUse(const std::string& folder) {
    return LockHeldOn(folder + "Data.lock") || LockHeldOn(folder);
}

}  // namespace orvetto
