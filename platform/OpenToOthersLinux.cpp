// SPDX-License-Identifier: GPL-3.0-or-later
#include <grp.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/OpenToOthers.h"

namespace orvetto {
namespace {

// Whether the group of a file is the user's alone: the user's own group, with no one else in it,
// as a system that gives each user a group of their own (and a umask of 002) makes it.
bool UsersOwnGroup(gid_t group) {
    if (group != ::getegid()) {
        return false;
    }
    const struct group* entry = ::getgrgid(group);
    return entry == nullptr || entry->gr_mem == nullptr || entry->gr_mem[0] == nullptr;
}

// By its mode; nobody writes on a read-only mount, whatever the modes there say.
bool OthersMayWrite(const std::string& path, const struct stat& info) {
    const bool byMode = (info.st_mode & S_IWOTH) != 0 ||
                        ((info.st_mode & S_IWGRP) != 0 && !UsersOwnGroup(info.st_gid));
    struct statvfs mount {};
    return byMode && !(::statvfs(path.c_str(), &mount) == 0 && (mount.f_flag & ST_RDONLY) != 0);
}

bool OwnedByOthers(const struct stat& info) {
    return info.st_uid != ::geteuid() && info.st_uid != 0;
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string ReplaceableByOthers(const std::string& path) {
    for (std::string at = path; !at.empty(); at = ParentOf(at)) {
        struct stat info {};
        if (::stat(at.c_str(), &info) != 0) {
            return {};
        }
        const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
        if ((OthersMayWrite(at, info) && !sticky) || OwnedByOthers(info)) {
            return at;
        }
    }
    return {};
}

std::string DataFolderOpenToOthers(const std::string& folder) {
    std::string named = folder;
    while (named.size() > 1 && named.back() == '/') {
        named.pop_back();
    }
    struct stat info {};
    if (::stat(named.c_str(), &info) != 0) {
        return {};
    }
    if (OthersMayWrite(named, info) || OwnedByOthers(info)) {
        return named;
    }
    return ReplaceableByOthers(ParentOf(named));
}

}  // namespace orvetto
