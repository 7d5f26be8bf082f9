// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace orvetto::bench {

// Makes a uniquely named directory under the system's temporary path, hands out subfolders inside
// it and deletes the whole tree when the object dies.
BenchFolder::BenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvetto-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), pattern);
    }
    path_ = pattern;
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would terminate the process.
    std::filesystem::remove_all(path_, ignored);
}

std::string BenchFolder::Subfolder(const std::string& name) const {
    std::filesystem::path folder = path_ / name;
    std::filesystem::create_directories(folder);
    return folder.string() + '/';
}

}  // namespace orvetto::bench
