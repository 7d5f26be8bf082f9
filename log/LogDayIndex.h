// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/DateTimeText.h"

namespace orvetto {

// What the reads of a log keep of it, so that a read of the records from a day on starts where
// they may begin rather than at the log's start. For each block of whole records from the start
// it holds the latest day value of the block and of all before it (damaged days that are no
// number left out) and the exact day value of its first record. A read refreshes the blocks from
// the one it starts at; those before are trusted. That holds while the log only grows at its end
// or has its last record replaced by one of the same day, as the program's folds do, the
// folder's lock keeping every other copy from writing it; whoever rewrites the log forgets the
// blocks. A log that anything else changed shows as one shorter than the blocks held or with
// another first day in the block a read starts at, and is then read from its start.
class LogDayIndex {
public:
    explicit LogDayIndex(std::size_t blockRecords);

    // The offset a read of a log of `end` bytes of whole records starts at for the records that
    // may lie on firstDay or later, every record before it lying on an earlier day or on none;
    // the log's start for every record (no first day) or for a log not held.
    std::uint64_t StartOfRead(std::optional<std::int64_t> firstDay, std::uint64_t end);
    // Takes in the next records of the read. False when they are not those held: everything is
    // forgotten, and the read starts again at the log's start.
    bool Take(const std::uint8_t* records, std::size_t size);
    void Forget();

private:
    struct Block {
        TDateTime latestSoFar;
        std::uint64_t firstDayBits;
    };
    struct OpenBlock {
        std::size_t records = 0;
        TDateTime latestSoFar = 0;
        std::uint64_t firstDayBits = 0;
    };

    std::uint64_t BlockBytes() const;
    bool OpenNextBlock(const std::uint8_t* record);

    std::size_t blockRecords_;
    std::vector<Block> blocks_;
    OpenBlock open_;
    // The first day of the block a read starts at, as held.
    std::optional<std::uint64_t> expectedFirstDay_;
};

}  // namespace orvetto
