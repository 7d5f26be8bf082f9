// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvetto::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Takes a fuzz input apart front to back. Past its end every read gives zeros or nothing, so
// any byte string is a valid input.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

    bool AtEnd() const { return next_ == end_; }

    std::uint8_t Byte() { return AtEnd() ? 0 : *next_++; }

    Bytes Take(std::size_t count) {
        count = std::min(count, static_cast<std::size_t>(end_ - next_));
        Bytes bytes(next_, next_ + count);
        next_ += count;
        return bytes;
    }

    // A length byte, then up to that many bytes.
    Bytes Block() { return Take(Byte()); }

    Bytes Rest() { return Take(static_cast<std::size_t>(end_ - next_)); }

    // Exactly Size bytes, zero-filled past the end.
    template <std::size_t Size>
    std::array<std::uint8_t, Size> Fixed() {
        std::array<std::uint8_t, Size> bytes{};
        Bytes taken = Take(Size);
        std::copy(taken.begin(), taken.end(), bytes.begin());
        return bytes;
    }

    // Little-endian.
    template <typename Unsigned>
    Unsigned Word() {
        Unsigned value = 0;
        auto bytes = Fixed<sizeof(Unsigned)>();
        for (std::size_t i = sizeof(Unsigned); i-- > 0;) {
            value = static_cast<Unsigned>(value << 8 | bytes[i]);
        }
        return value;
    }

private:
    const std::uint8_t* next_;
    const std::uint8_t* end_;
};

}  // namespace orvetto::fuzz
