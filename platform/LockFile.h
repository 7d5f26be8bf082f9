// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "platform/InstanceGuard.h"

namespace orvetto {

enum class LockOutcome {
    Taken,          // this process holds the lock now
    HeldElsewhere,  // another process holds it
    Unusable,       // no lock can be had there (the folder refuses, the entry is a folder, ...)
};

struct FileLock {
    LockOutcome outcome = LockOutcome::Unusable;
    std::unique_ptr<InstanceGuard> held;  // set when taken
};

// An exclusive flock on the regular file at path, created with mode 0600 when missing. A link
// or any other entry that is no regular file is removed and a file of this process's own made in
// its place, so a planted entry neither redirects the lock nor makes it look held. The kernel
// drops the lock with the process, however that ends.
FileLock LockFileAt(const std::string& path);

// An exclusive flock on the folder itself, for a folder in which no lock file can be made.
FileLock LockFolder(const std::string& folder);

// Whether another process holds the lock of LockFileAt or LockFolder on the entry at path. Asked
// with a shared flock let go at once; the entry is never created, and a link is not followed.
bool LockHeldOn(const std::string& path);

}  // namespace orvetto
