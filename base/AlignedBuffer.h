// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace orvetto {

// A fixed number of bytes starting on a cache line. The kernel copies a read into a buffer that
// starts 16 bytes past a 32-byte boundary, where the allocator puts large blocks, several times
// slower on some processors; a buffer on a 64-byte boundary reads at the speed of the copy.
class AlignedBuffer {
public:
    static constexpr std::size_t kAlignment = 64;

    explicit AlignedBuffer(std::size_t size)
        : bytes_(static_cast<std::uint8_t*>(::operator new (size, std::align_val_t{kAlignment}))),
          size_(size) {}

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    struct Release {
        void operator()(std::uint8_t* bytes) const {
            ::operator delete (bytes, std::align_val_t{kAlignment});
        }
    };

    std::unique_ptr<std::uint8_t, Release> bytes_;
    std::size_t size_;
};

}  // namespace orvetto
