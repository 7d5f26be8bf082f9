// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "base/FileSystem.h"

namespace orvetto::fuzz {

// The one folder of the in-memory file layer.
inline constexpr const char* kFolder = "/orvetto/";

// A call of the file layer made to fail, counted from 1 after MemoryFileSystem::Arm: that call
// only, or every call from it on.
struct Fault {
    int call = 0;  // 0: none
    int errorNumber = EIO;
    bool everyLaterCallToo = false;
};

// Two bytes: the call (0 for none); bits 0-1 pick the error number, bit 7 makes every later call
// fail too.
Fault ReadFault(FuzzInput& input);

// Files in memory, with the semantics the program relies on from the disk: an open file keeps
// its content through a rename or a removal of its name, a rename replaces its target, and a
// failing write may have written part of its bytes.
class MemoryFileSystem final : public FileSystem {
public:
    void Put(const std::string& path, Bytes bytes);
    // Null when there is no such file.
    const Bytes* Find(const std::string& path) const;
    std::vector<std::string> Paths() const;

    // Starts counting calls for the fault.
    void Arm(Fault fault);
    bool Failed() const { return failed_; }
    bool FailsForGood() const { return failed_ && fault_.everyLaterCallToo; }

    // Counts one call; gives the error number when it is to fail, else 0.
    int Count();
    void Step(const std::string& path);

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void SyncDirectory(const std::string& directory) override;
    std::vector<std::string> ListDirectory(const std::string& directory) override;

private:
    std::map<std::string, std::shared_ptr<Bytes>> files_;
    Fault fault_;
    int calls_ = 0;
    bool failed_ = false;
};

}  // namespace orvetto::fuzz
