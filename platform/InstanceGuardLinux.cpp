// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <string>
#include <vector>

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

// The folders a guard may go in, best first: the user's runtime folder, a folder of the
// program's in the user's cache folder, and one in the machine's temporary folder.
std::vector<std::string> GuardFolderChoices() {
    std::vector<std::string> choices;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        choices.emplace_back(runtime);
    }
    choices.push_back(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString() +
        "/orvetto-runtime");
    choices.push_back("/tmp/orvetto-runtime-" + std::to_string(::geteuid()));
    return choices;
}

// The first of the choices that is private, the program's own made when missing (but never the
// runtime folder, which is the system's); empty when none can be had.
std::string GuardFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const std::string& folder : GuardFolderChoices()) {
        if (runtime == nullptr || folder != runtime) {
            MakePrivateFolders(folder);
        }
        if (IsPrivateFolder(folder)) {
            return folder;
        }
    }
    return {};
}

// No guard could be had: it holds nothing and tells why.
class NoGuard final : public InstanceGuard {
public:
    std::string Unguarded() const override {
        std::string text = kNoGuardFolder;
        const std::vector<std::string> tried = GuardFolderChoices();
        for (std::size_t index = 0; index < tried.size(); ++index) {
            text += (index == 0 ? "" : ", ") + tried[index];
        }
        return text;
    }
};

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
    return std::make_unique<NoGuard>();
}

}  // namespace orvetto
