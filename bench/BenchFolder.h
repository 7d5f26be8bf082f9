// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace orvetto::bench {

// A fresh folder on the disk for the benchmarks' files, removed with everything in it at the end.
class BenchFolder {
public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // Creates the subfolder when missing; returned with a trailing separator, as SessionFiles
    // takes its folder.
    std::string Subfolder(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace orvetto::bench
