// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchLogs.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "base/FileSystem.h"
#include "log/SessionFiles.h"
#include "log/SessionRec.h"

namespace orvetto::bench {
namespace {

// Builds synthetic session logs in memory, writes each to a subfolder of its own and remembers
// that folder, so benchmarks asking for the same size and order share one file. FolderFor drives
// it: on a miss LogBytes encodes the records, WriteLog puts them on disk and the folder enters the
// map. The content depends only on these constants, the record count, the order and a fixed random
// seed.
constexpr CivilDate kPicked{2014, 6, 15};
constexpr CivilDate kFirstFillerDay{2004, 1, 1};
constexpr CivilDate kLastFillerDay{2023, 12, 31};
constexpr int kSessionsPerDay = 3;

struct DayRange {
    std::int64_t first;
    std::int64_t last;
    bool Contains(std::int64_t day) const { return first <= day && day <= last; }
};

DayRange PickedMonth() {
    // December rolls over into January of the next year. The last day is the one before the next
    // month's first: for June 2014, 1 July minus one, which gives 30 days.
    CivilDate next = kPicked.month == 12 ? CivilDate{kPicked.year + 1, 1, 1}
                                         : CivilDate{kPicked.year, kPicked.month + 1, 1};
    return {DayNumberFromCivil({kPicked.year, kPicked.month, 1}), DayNumberFromCivil(next) - 1};
}

// The end is not wrapped at midnight, so callers keep start plus duration within the day; the
// latest filler starts at 20:00 and lasts at most three hours.
TSessionRec Session(std::int64_t day, int startSecond, int durationSeconds) {
    TDateTime start = startSecond * kOneSecond;
    TDateTime duration = durationSeconds * kOneSecond;
    return {static_cast<TDateTime>(day), start, start + duration, duration};
}

// The k-th session of the picked month: three a day, morning, noon and evening.
TSessionRec MonthSession(const DayRange& month, std::size_t k) {
    auto day = month.first + static_cast<std::int64_t>(k / kSessionsPerDay);
    // k = 0, 1, 2 start at 8:00, 12:00 and 16:00 of the first day; k = 4 is the second day at
    // 12:00.
    int startSecond = (8 + 4 * static_cast<int>(k % kSessionsPerDay)) * 3600;
    return Session(day, startSecond, 25 * 60 + static_cast<int>(k % 60));
}

// Sessions of random length on random days outside the picked month; the same every run.
class FillerSessions {
public:
    explicit FillerSessions(const DayRange& month) : month_(month) {}

    TSessionRec Next() {
        std::int64_t day = day_(random_);
        // Draws again until the day falls outside the month, so the picked month holds no sessions
        // but those of MonthSession.
        while (month_.Contains(day)) {
            day = day_(random_);
        }
        return Session(day, startSecond_(random_), durationSeconds_(random_));
    }

private:
    DayRange month_;
    std::mt19937_64 random_{20'140'615};
    std::uniform_int_distribution<std::int64_t> day_{DayNumberFromCivil(kFirstFillerDay),
                                                     DayNumberFromCivil(kLastFillerDay)};
    std::uniform_int_distribution<int> startSecond_{0, 20 * 3600};
    std::uniform_int_distribution<int> durationSeconds_{60, 3 * 3600};
};

// The i-th of `count` sessions on the days of the ten years before the month, in order.
TSessionRec EarlierSession(const DayRange& month, std::size_t i, std::size_t count) {
    const std::int64_t first = month.first - 3653;
    // Multiplying before dividing spreads the records over all 3653 days. With count = 910, i = 1
    // lands on day offset 4 and i = 909 on 3648; since i < count, the offset stays below 3653 and
    // the month is never reached.
    auto day = first +
               static_cast<std::int64_t>(i * static_cast<std::size_t>(month.first - first) / count);
    return Session(day, static_cast<int>(i % 20) * 3600, 10 * 60 + static_cast<int>(i % 600));
}

void Append(std::vector<std::uint8_t>& bytes, const TSessionRec& session) {
    SessionRecBytes encoded = EncodeSessionRec(session);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
}

std::vector<std::uint8_t> LogBytes(std::size_t records, LogOrder order) {
    DayRange month = PickedMonth();
    auto monthSessions = static_cast<std::size_t>(month.last - month.first + 1) * kSessionsPerDay;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records * kSessionRecSize);
    if (order == LogOrder::Ordered) {
        // The subtraction is unsigned, so records must be at least the month's sessions, 90 for
        // June; 1,000 records leave 910 earlier ones.
        const std::size_t earlier = records - monthSessions;
        for (std::size_t i = 0; i < earlier; ++i) {
            Append(bytes, EarlierSession(month, i, earlier));
        }
        for (std::size_t k = 0; k < monthSessions; ++k) {
            Append(bytes, MonthSession(month, k));
        }
        return bytes;
    }
    FillerSessions filler(month);
    std::size_t nextMonthSession = 0;
    for (std::size_t i = 0; i < records; ++i) {
        // Month session n takes slot n * records / 90. With 1,000 records the slots are 0, 11, 22
        // and so on up to 988, so all 90 find a place before the loop ends.
        bool monthSlot =
            nextMonthSession < monthSessions && i == nextMonthSession * records / monthSessions;
        Append(bytes, monthSlot ? MonthSession(month, nextMonthSession++) : filler.Next());
    }
    return bytes;
}

// Synced before any timing starts, so no writeback of it runs during a measurement.
void WriteLog(const std::string& path, std::size_t records, LogOrder order) {
    std::vector<std::uint8_t> bytes = LogBytes(records, order);
    std::unique_ptr<File> log = SystemFileSystem().Open(path, OpenMode::CreateTruncate);
    log->WriteAt(0, bytes.data(), bytes.size());
    log->Sync();
}

}  // namespace

TDateTime BenchLogs::PickedDay() {
    return static_cast<TDateTime>(DayNumberFromCivil(kPicked));
}

// The returned reference stays valid while later calls add logs, because a std::map does not move
// its elements on insertion.
const std::string& BenchLogs::FolderFor(std::size_t records, LogOrder order) {
    auto found = folders_.find({records, order});
    if (found != folders_.end()) {
        return found->second;
    }
    // The prefix keeps two logs of equal size but different order apart, as in "ordered-1000" and
    // "log-1000".
    std::string folder = folder_.Subfolder((order == LogOrder::Ordered ? "ordered-" : "log-") +
                                           std::to_string(records));
    WriteLog(SessionFiles(SystemFileSystem(), folder).LogPath(), records, order);
    // Entered only after the log is written, so a write that throws leaves no entry pointing at an
    // incomplete file.
    return folders_.emplace(std::pair{records, order}, folder).first->second;
}

// Goes through FolderFor, so asking for the path also writes the log if it is not there yet.
std::string BenchLogs::LogPathFor(std::size_t records, LogOrder order) {
    return SessionFiles(SystemFileSystem(), FolderFor(records, order)).LogPath();
}

}  // namespace orvetto::bench
