// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace orvetto {

// Held by the one running copy of the program for its whole life, and released by the system
// when that copy ends, however it ends.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // Why this copy runs without a guard, for the user; empty when it holds one or needs none.
    virtual std::string Unguarded() const { return {}; }
};

// The start of the text that says why no guard could be had; the folders tried follow.
inline constexpr const char* kNoGuardFolder =
    "Orvetto не может проверить, не запущена ли уже другая его копия: нет папки, открытой только "
    "вам, где можно сделать отметку о запуске. Вторая копия с той же папкой данных всё равно не "
    "запустится. Опробованы папки: ";

// The guard when this copy is the only one of the user's session; nothing when another copy
// holds it already. Where no guard can be had at all, one that holds nothing and says why
// (kNoGuardFolder): the lock of the data folder still keeps a second copy off the files.
std::unique_ptr<InstanceGuard> AcquireInstanceGuard();

// The private folder of the user's session that holds the guard; empty when there is none.
std::string SessionFolder();

// The lock of the data folder, held for the process's life, so that two copies never work on
// one folder, whichever sessions they belong to; nothing when another copy holds it.
std::unique_ptr<InstanceGuard> LockDataFolder(const std::string& folder);

// Whether a running copy holds the lock of the data folder. Asked by trying the lock for an
// instant and letting it go at once; a copy that starts in that instant waits it out.
bool DataFolderInUse(const std::string& folder);

}  // namespace orvetto
