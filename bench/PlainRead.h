// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "base/AlignedBuffer.h"

namespace orvetto::bench {

// Reads a whole file front to back in large chunks and does nothing with it: the least that any
// pass over the log costs. Its buffer is aligned as the log readers' is, so the ratios compare
// the work beyond the copy, not where the allocator put each buffer.
class PlainReader {
public:
    // The number of bytes read.
    std::uint64_t Read(const std::string& path);

private:
    AlignedBuffer buffer_{1 << 20};
};

}  // namespace orvetto::bench
