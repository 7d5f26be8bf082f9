// SPDX-License-Identifier: GPL-3.0-or-later
// The day table of a picked day from any log and checkpoint, with the fold of the checkpoint
// into the log and the day's and the month's totals.
//
// Input: a flags byte, a fault (see ReadFault), the picked day (8 bytes: a raw value, or with
// kPickRecordDay the index of the log record whose day is picked), `Process` as a block; the
// rest is `Data.data`.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>

#include "FuzzTarget.h"
#include "MemoryFileSystem.h"
#include "Oracles.h"
#include "base/IoError.h"
#include "log/DayView.h"
#include "log/MonthTotal.h"

namespace orvetto::fuzz {
namespace {

constexpr std::uint8_t kTakeCheckpoint = 1 << 0;
constexpr std::uint8_t kProcessThere = 1 << 1;
constexpr std::uint8_t kLogThere = 1 << 2;
constexpr std::uint8_t kPickRecordDay = 1 << 3;

// Above this many durations the sum of doubles may drift half a millisecond from the exact one.
constexpr std::size_t kMostExactlySummed = 1000;

TDateTime Picked(std::uint64_t bits, bool fromRecord, const Bytes& log) {
    if (fromRecord && RecordCount(log) > 0) {
        return RecordAt(log, bits % RecordCount(log)).Day;
    }
    return std::bit_cast<double>(bits);
}

Bytes Joined(Bytes log, const Bytes& record) {
    log.insert(log.end(), record.begin(), record.end());
    return log;
}

struct Files {
    Bytes log;  // empty when there is none
    std::optional<Bytes> checkpoint;
};

Files Now(const MemoryFileSystem& fileSystem, const SessionFiles& files) {
    const Bytes* log = fileSystem.Find(files.LogPath());
    const Bytes* checkpoint = fileSystem.Find(files.CheckpointPath());
    return {log ? *log : Bytes{}, checkpoint ? std::optional(*checkpoint) : std::nullopt};
}

// The whole records of the log once the waiting session is in it: appended, or, where the log
// ends with a record of the same session (same day, same start), that record or the checkpoint,
// whichever is longer.
Bytes Folded(const Bytes& logged, const Bytes& session) {
    if (RecordCount(logged) > 0) {
        const TSessionRec last = RecordAt(logged, RecordCount(logged) - 1);
        const TSessionRec waiting = RecordAt(session, 0);
        if (last.Day == waiting.Day && last.StartTime == waiting.StartTime) {
            if (!(waiting.Duration > last.Duration)) {
                return logged;
            }
            return Joined(Bytes(logged.begin(), logged.end() - kSessionRecSize), session);
        }
    }
    return Joined(logged, session);
}

// Whatever step failed, the waiting session is in the log once or still waiting: the log holds
// its records before or after the fold, never anything else, and a checkpoint is never changed,
// only removed once its session is in the log.
void CheckFold(const Files& before, const Files& after, bool taking, bool callFailed) {
    FUZZ_REQUIRE(!after.checkpoint || after.checkpoint == before.checkpoint);
    const bool waiting =
        taking && before.checkpoint && before.checkpoint->size() >= kSessionRecSize;
    if (!waiting) {
        FUZZ_REQUIRE(after.log == before.log);
        FUZZ_REQUIRE(after.checkpoint == before.checkpoint);
        return;
    }
    const Bytes session(before.checkpoint->begin(), before.checkpoint->begin() + kSessionRecSize);
    const Bytes logged = WholeRecords(before.log);
    const Bytes expected = Folded(logged, session);
    const Bytes held = WholeRecords(after.log);
    FUZZ_REQUIRE(held == expected || (after.checkpoint && held == logged));
    if (!callFailed) {
        FUZZ_REQUIRE(!after.checkpoint);
        FUZZ_REQUIRE(held == expected);
    }
}

std::string ExactText(std::int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// Hours of any number of digits, then minutes and seconds of two digits each, under 60.
bool IsHoursText(const std::string& text) {
    auto digits = [&](std::size_t first, std::size_t count) {
        return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first),
                           text.begin() + static_cast<std::ptrdiff_t>(first + count),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (text.size() <= 6) {
        return false;
    }
    const std::size_t hours = text.size() - 6;
    return digits(0, hours) && text[hours] == ':' && digits(hours + 1, 2) &&
           text[hours + 1] < '6' && text[hours + 3] == ':' && digits(hours + 4, 2) &&
           text[hours + 4] < '6';
}

// The seconds of a duration as the tracker counts them, whole and under a day.
std::optional<std::int64_t> WholeSeconds(TDateTime duration) {
    const double seconds = duration * 86'400.0;
    const double whole = std::round(seconds);
    if (!(whole >= 0 && whole < 86'400) || std::fabs(seconds - whole) > 1e-7) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(whole);
}

// Totals of whole seconds, while every duration summed is one.
struct ExactTotal {
    std::int64_t seconds = 0;
    std::size_t count = 0;
    bool exact = true;

    void Add(TDateTime duration) {
        std::optional<std::int64_t> whole = WholeSeconds(duration);
        exact = exact && whole && ++count <= kMostExactlySummed;
        seconds += whole.value_or(0);
    }
};

void CheckTotals(const DayView& view, const Bytes& log) {
    TDateTime day = 0;
    MonthTotal month;
    ExactTotal exactDay;
    ExactTotal exactMonth;
    for (std::size_t i = 0; i < RecordCount(log); ++i) {
        const TSessionRec record = RecordAt(log, i);
        if (SameDateText(record.Day, view.picked)) {
            day += SummedDuration(record.Duration);
            exactDay.Add(record.Duration);
        }
        if (SameMonth(record.Day, view.picked)) {
            month.Add(record.Duration);
            exactMonth.Add(record.Duration);
        }
    }
    FUZZ_REQUIRE(view.dayTotal == kDayTotalPrefix + TimeText(day));
    FUZZ_REQUIRE(view.monthTotal == kMonthTotalPrefix + month.Text());
    FUZZ_REQUIRE(IsHoursText(view.monthTotal.substr(std::string(kMonthTotalPrefix).size())));
    if (exactDay.exact) {
        FUZZ_REQUIRE(view.dayTotal == kDayTotalPrefix + ExactText(exactDay.seconds % 86'400));
    }
    if (exactMonth.exact) {
        FUZZ_REQUIRE(view.monthTotal == kMonthTotalPrefix + ExactText(exactMonth.seconds));
    }
}

// Row 0 the headers, then the picked day's sessions numbered in log order, then one blank row.
// After a failed read only the rows built so far are there.
void CheckTable(const DayView& view, const Bytes& log, bool complete) {
    const DayTable& table = view.table;
    FUZZ_REQUIRE(table.RowAt(0) == DayTable().RowAt(0));
    int row = 1;
    for (std::size_t i = 0; i < RecordCount(log) && row < table.RowCount() - 1; ++i) {
        const TSessionRec record = RecordAt(log, i);
        if (SameDateText(record.Day, view.picked)) {
            const DayTable::Row expected{std::to_string(row), TimeText(record.StartTime),
                                         TimeText(record.EndTime), TimeText(record.Duration)};
            FUZZ_REQUIRE(table.RowAt(row) == expected);
            ++row;
        }
    }
    FUZZ_REQUIRE(row == table.RowCount() - 1);
    FUZZ_REQUIRE(table.RowAt(row) == DayTable::Row{});
    if (complete) {
        const Bytes sessions = Filtered(
            log, [&](const TSessionRec& record) { return SameDateText(record.Day, view.picked); });
        FUZZ_REQUIRE(static_cast<std::size_t>(table.RowCount()) == RecordCount(sessions) + 2);
        CheckTotals(view, log);
    }
}

}  // namespace
}  // namespace orvetto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvetto;
    using namespace orvetto::fuzz;
    FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const Fault fault = ReadFault(input);
    const auto pickedBits = input.Word<std::uint64_t>();
    Bytes checkpoint = input.Block();
    Bytes log = input.Rest();

    MemoryFileSystem fileSystem;
    SessionFiles files(fileSystem, kFolder);
    if (flags & kLogThere) {
        fileSystem.Put(files.LogPath(), log);
    }
    if (flags & kProcessThere) {
        fileSystem.Put(files.CheckpointPath(), std::move(checkpoint));
    }
    DayView view;
    view.picked = Picked(pickedBits, (flags & kPickRecordDay) != 0, log);
    const TDateTime picked = view.picked;
    const Files before = Now(fileSystem, files);

    const bool taking = (flags & kTakeCheckpoint) != 0;
    fileSystem.Arm(fault);
    bool threw = false;
    try {
        LoadDayTable(files, taking, view);
    } catch (const IoError&) {
        FUZZ_REQUIRE(fileSystem.Failed());
        threw = true;
    }
    FUZZ_REQUIRE(std::bit_cast<std::uint64_t>(view.picked) == std::bit_cast<std::uint64_t>(picked));
    const Files after = Now(fileSystem, files);
    CheckFold(before, after, taking, fileSystem.Failed());
    CheckTable(view, after.log, !threw);
    return 0;
}
