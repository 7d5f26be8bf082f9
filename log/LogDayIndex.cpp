// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/LogDayIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "log/SessionRec.h"

namespace orvetto {
namespace {

constexpr TDateTime kBeforeEveryDay = -std::numeric_limits<TDateTime>::infinity();

TDateTime DayOf(const std::uint8_t* record) {
    return DecodeSessionField(record);
}

TDateTime Later(TDateTime latest, TDateTime day) {
    return day > latest ? day : latest;  // a day that is no number is left out
}

// The latest of the days of count records and of latest. Four maxima apart, so that each
// comparison need not wait for the one before.
TDateTime LatestDay(const std::uint8_t* records, std::size_t count, TDateTime latest) {
    std::array<TDateTime, 4> lanes{latest, latest, latest, latest};
    std::size_t i = 0;
    for (; i + lanes.size() <= count; i += lanes.size()) {
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            lanes[lane] = Later(lanes[lane], DayOf(records + (i + lane) * kSessionRecSize));
        }
    }
    for (; i < count; ++i) {
        lanes[0] = Later(lanes[0], DayOf(records + i * kSessionRecSize));
    }
    return std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
}

// Every value whose day is `day` or later lies above day - 1: DayNumber rounds to the
// millisecond and counts the whole days away from day 0, which moves a value at most up to the
// next whole number.
TDateTime LowestValueBefore(std::int64_t day) {
    return static_cast<TDateTime>(day - 1);
}

}  // namespace

LogDayIndex::LogDayIndex(std::size_t blockRecords)
    : blockRecords_(std::max<std::size_t>(blockRecords, 1)) {}

std::uint64_t LogDayIndex::BlockBytes() const {
    return blockRecords_ * kSessionRecSize;
}

void LogDayIndex::Forget() {
    blocks_.clear();
    open_ = {};
    expectedFirstDay_.reset();
}

std::uint64_t LogDayIndex::StartOfRead(std::optional<std::int64_t> firstDay, std::uint64_t end) {
    if (end < blocks_.size() * BlockBytes()) {
        Forget();
    }
    std::size_t start = 0;
    if (firstDay && !blocks_.empty()) {
        const TDateTime lowest = LowestValueBefore(*firstDay);
        auto reaching =
            std::partition_point(blocks_.begin(), blocks_.end(),
                                 [&](const Block& block) { return block.latestSoFar <= lowest; });
        // The last block held is read again, so that every read checks a first day.
        start = std::min(static_cast<std::size_t>(reaching - blocks_.begin()), blocks_.size() - 1);
    }
    expectedFirstDay_.reset();
    if (start < blocks_.size()) {
        expectedFirstDay_ = blocks_[start].firstDayBits;
    }
    blocks_.resize(start);
    open_ = {};
    return start * BlockBytes();
}

bool LogDayIndex::OpenNextBlock(const std::uint8_t* record) {
    const auto firstDayBits = std::bit_cast<std::uint64_t>(DayOf(record));
    if (expectedFirstDay_ && *expectedFirstDay_ != firstDayBits) {
        Forget();
        return false;
    }
    expectedFirstDay_.reset();
    open_.firstDayBits = firstDayBits;
    open_.latestSoFar = kBeforeEveryDay;
    if (!blocks_.empty()) {
        open_.latestSoFar = blocks_.back().latestSoFar;
    }
    return true;
}

bool LogDayIndex::Take(const std::uint8_t* records, std::size_t size) {
    for (std::size_t count = size / kSessionRecSize; count > 0;) {
        if (open_.records == 0 && !OpenNextBlock(records)) {
            return false;
        }
        const std::size_t run = std::min(count, blockRecords_ - open_.records);
        open_.latestSoFar = LatestDay(records, run, open_.latestSoFar);
        open_.records += run;
        records += run * kSessionRecSize;
        count -= run;
        if (open_.records == blockRecords_) {
            blocks_.push_back({open_.latestSoFar, open_.firstDayBits});
            open_ = {};
        }
    }
    return true;
}

}  // namespace orvetto
