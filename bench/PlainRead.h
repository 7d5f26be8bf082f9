// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvetto::bench {

// Reads a whole file front to back in large chunks and does nothing with it: the least that any
// pass over the log costs.
class PlainReader {
public:
    // The number of bytes read.
    std::uint64_t Read(const std::string& path);

private:
    std::vector<char> buffer_ = std::vector<char>(1 << 20);
};

}  // namespace orvetto::bench
