// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScatteredLogs.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "base/FileSystem.h"
#include "log/SessionFiles.h"
#include "log/SessionRec.h"

namespace orvetto::bench {
namespace {

// Builds logs of a given size and hands out their folders and paths. A request for a size goes
// through the folder map; on a miss the records are generated in memory, encoded one after another
// and written in one piece. Fixed dates and a fixed seed keep the generated sessions repeatable.
constexpr CivilDate kPicked{2014, 6, 15};
constexpr CivilDate kFirstFillerDay{2004, 1, 1};
constexpr CivilDate kLastFillerDay{2023, 12, 31};
constexpr int kSessionsPerDay = 3;

// Day numbers with both ends included.
struct DayRange {
    std::int64_t first;
    std::int64_t last;
    bool Contains(std::int64_t day) const { return first <= day && day <= last; }
};

// The last day is the day before the next month's first, so month lengths need no table; December
// steps to January of the next year. For the picked date this gives June 1 to June 30.
DayRange PickedMonth() {
    CivilDate next = kPicked.month == 12 ? CivilDate{kPicked.year + 1, 1, 1}
                                         : CivilDate{kPicked.year, kPicked.month + 1, 1};
    return {DayNumberFromCivil({kPicked.year, kPicked.month, 1}), DayNumberFromCivil(next) - 1};
}

// Start and end are times of day without the date, as fractions of a day.
TSessionRec Session(std::int64_t day, int startSecond, int durationSeconds) {
    TDateTime start = startSecond * kOneSecond;
    TDateTime duration = durationSeconds * kOneSecond;
    return {static_cast<TDateTime>(day), start, start + duration, duration};
}

// The k-th session of the picked month: three a day, morning, noon and evening.
TSessionRec MonthSession(const DayRange& month, std::size_t k) {
    // For k = 4 this is the month's second day, at (8 + 4 * 1) * 3600 = 43200 seconds, noon,
    // lasting 1504 seconds.
    auto day = month.first + static_cast<std::int64_t>(k / kSessionsPerDay);
    int startSecond = (8 + 4 * static_cast<int>(k % kSessionsPerDay)) * 3600;
    return Session(day, startSecond, 25 * 60 + static_cast<int>(k % 60));
}

// Sessions of random length on random days outside the picked month; the same every run.
class FillerSessions {
public:
    explicit FillerSessions(const DayRange& month) : month_(month) {}

    TSessionRec Next() {
        std::int64_t day = day_(random_);
        // Draws again until the day is outside the month, so that the picked month holds its
        // regular sessions alone.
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
    // The latest start, 20:00, plus the longest duration, three hours, ends at 23:00, so no
    // session crosses midnight.
    std::uniform_int_distribution<int> startSecond_{0, 20 * 3600};
    std::uniform_int_distribution<int> durationSeconds_{60, 3 * 3600};
};

std::vector<std::uint8_t> LogBytes(std::size_t records) {
    DayRange month = PickedMonth();
    auto monthSessions = static_cast<std::size_t>(month.last - month.first + 1) * kSessionsPerDay;
    FillerSessions filler(month);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records * kSessionRecSize);
    std::size_t nextMonthSession = 0;
    for (std::size_t i = 0; i < records; ++i) {
        // Session k of the month goes to index k * records / monthSessions: with 1000 records and
        // 90 sessions, to 0, 11, 22 and on to 988. The slots are distinct only when there are at
        // least as many records as month sessions.
        bool monthSlot =
            nextMonthSession < monthSessions && i == nextMonthSession * records / monthSessions;
        SessionRecBytes encoded =
            EncodeSessionRec(monthSlot ? MonthSession(month, nextMonthSession++) : filler.Next());
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

// Synced before any timing starts, so no writeback of it runs during a measurement.
void WriteLog(const std::string& path, std::size_t records) {
    std::vector<std::uint8_t> bytes = LogBytes(records);
    std::unique_ptr<File> log = SystemFileSystem().Open(path, OpenMode::CreateTruncate);
    log->WriteAt(0, bytes.data(), bytes.size());
    log->Sync();
}

}  // namespace

TDateTime ScatteredLogs::PickedDay() {
    return static_cast<TDateTime>(DayNumberFromCivil(kPicked));
}

const std::string& ScatteredLogs::FolderFor(std::size_t records) {
    auto found = folders_.find(records);
    if (found != folders_.end()) {
        return found->second;
    }
    std::string folder = folder_.Subfolder("log-" + std::to_string(records));
    // The log is written before the map learns of it, so a write that throws leaves no entry and
    // the next call tries again.
    WriteLog(SessionFiles(SystemFileSystem(), folder).LogPath(), records);
    // A std::map never moves its elements, so the returned reference outlasts later insertions.
    return folders_.emplace(records, folder).first->second;
}

std::string ScatteredLogs::LogPathFor(std::size_t records) {
    return SessionFiles(SystemFileSystem(), FolderFor(records)).LogPath();
}

}  // namespace orvetto::bench
