// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/SessionExport.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/DateTimeText.h"
#include "log/LogPreview.h"
#include "log/SessionFiles.h"

namespace orvetto {
namespace {

// Text collects here and reaches the stream in blocks of up to 65536 bytes, not field by field.
constexpr std::size_t kBufferSize = 1 << 16;
// Room for the longest record of either format.
constexpr std::size_t kLongestRecord = 192;
// Durations beyond this are damaged: no session is near a million days long, and the seconds
// of anything shorter fit an integer exactly.
constexpr double kLongestDuration = 1e6;

// The pairs "00" to "99" end to end, built at compile time: value v lies at 2 * v, so 37 is at
// indexes 74 and 75.
constexpr std::array<char, 200> kTwoDigits = [] {
    std::array<char, 200> digits{};
    for (std::size_t i = 0; i < 100; ++i) {
        digits[2 * i] = static_cast<char>('0' + i / 10);
        digits[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

// Like the other writers below, puts its text at the given position and returns the position after
// it. None of them checks for room; ExportWriter::Add does that once per record. The remainder
// keeps the index inside the table.
char* TwoDigits(char* at, unsigned value) {
    std::memcpy(at, &kTwoDigits[2 * std::size_t{value % 100}], 2);
    return at + 2;
}

char* Text(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// HH:MM:SS, the same numbers as the window's time text.
char* Time(char* at, double value) {
    // Milliseconds are dropped, not rounded: 45296789 ms gives 45296 s, which is 12:34:56.
    auto seconds = static_cast<unsigned>(MillisecondOfDay(value) / 1000);
    at = TwoDigits(at, seconds / 3600);
    *at++ = ':';
    at = TwoDigits(at, seconds / 60 % 60);
    *at++ = ':';
    return TwoDigits(at, seconds % 60);
}

// Whole seconds, after bringing the value to the nearest millisecond as the time text does.
char* Seconds(char* at, double duration) {
    // Rounding to milliseconds comes first, so that 1.9996 s becomes 2000 ms and then 2, where
    // plain truncation would give 1. The caller must have passed the value through HasSeconds, as
    // llround has no defined result for NaN or huge values. The 24 characters hold any long long,
    // so the error needs no look.
    long long seconds = std::llround(duration * kMSecsPerDay) / 1000;
    auto [end, error] = std::to_chars(at, at + 24, seconds);
    return end;
}

bool HasSeconds(double duration) {
    return std::isfinite(duration) && std::fabs(duration) <= kLongestDuration;
}

// yyyy-mm-dd of a day. A log holds runs of records of one day, so the last day's text is kept.
class DateTexts {
public:
    // The view points into text_ and changes with the next call for another day, so the caller
    // must copy it at once, as Text does.
    std::string_view Of(std::int64_t day) {
        if (day != lastDay_) {
            lastDay_ = day;
            CivilDate civil = CivilFromDayNumber(day);
            char* at = TwoDigits(text_.data(), static_cast<unsigned>(civil.year / 100));
            at = TwoDigits(at, static_cast<unsigned>(civil.year % 100));
            *at++ = '-';
            at = TwoDigits(at, civil.month);
            *at++ = '-';
            TwoDigits(at, civil.day);
        }
        return {text_.data(), text_.size()};
    }

private:
    std::int64_t lastDay_ = -1;
    std::array<char, 10> text_{};
};

// Builds the output in its own buffer, with at_ as the write position. A copied or moved writer
// would still point into the first one's buffer, so it has to stay where it was made. Finish must
// be called once at the end, since there is no destructor that writes out what is left.
class ExportWriter {
public:
    ExportWriter(std::ostream& out, ExportFormat format) : out_(out), format_(format) {
        at_ = Text(
            at_, format_ == ExportFormat::Csv ? "date,start,end,duration_seconds,pending\n" : "[");
    }

    void Add(const TSessionRec& record, std::optional<std::int64_t> day, bool pending) {
        // The one check for room: AddCsv and AddJson write without testing. A JSON record with the
        // longest duration that HasSeconds lets through stays under 120 characters, so a longer
        // format means checking kLongestRecord again.
        if (static_cast<std::size_t>(buffer_.end() - at_) < kLongestRecord) {
            Flush();
        }
        if (format_ == ExportFormat::Csv) {
            AddCsv(record, day, pending);
        } else {
            AddJson(record, day, pending);
        }
    }

    void Finish() {
        if (format_ == ExportFormat::Json) {
            // An empty JSON export reads "[]". The closing text needs no check for room, as what
            // Add reserves is more than a record uses.
            at_ = Text(at_, empty_ ? "]\n" : "\n]\n");
        }
        Flush();
        out_.flush();
    }

private:
    void AddCsv(const TSessionRec& record, std::optional<std::int64_t> day, bool pending) {
        // A damaged value leaves its field empty, but the commas are written regardless, so each
        // line keeps its five columns.
        if (day) {
            at_ = Text(at_, dates_.Of(*day));
        }
        *at_++ = ',';
        if (std::isfinite(record.StartTime)) {
            at_ = Time(at_, record.StartTime);
        }
        *at_++ = ',';
        if (std::isfinite(record.EndTime)) {
            at_ = Time(at_, record.EndTime);
        }
        *at_++ = ',';
        if (HasSeconds(record.Duration)) {
            at_ = Seconds(at_, record.Duration);
        }
        at_ = Text(at_, pending ? ",true\n" : ",false\n");
    }

    void AddJson(const TSessionRec& record, std::optional<std::int64_t> day, bool pending) {
        // The comma goes before each record but the first, because JSON allows none after the last
        // and a record does not know whether another follows.
        at_ = Text(at_, empty_ ? "\n  {\"date\": " : ",\n  {\"date\": ");
        empty_ = false;
        if (day) {
            *at_++ = '"';
            at_ = Text(at_, dates_.Of(*day));
            *at_++ = '"';
        } else {
            at_ = Text(at_, "null");
        }
        at_ = Text(at_, ", \"start\": ");
        JsonTime(record.StartTime);
        at_ = Text(at_, ", \"end\": ");
        JsonTime(record.EndTime);
        at_ = Text(at_, ", \"duration_seconds\": ");
        at_ = HasSeconds(record.Duration) ? Seconds(at_, record.Duration) : Text(at_, "null");
        at_ = Text(at_, pending ? ", \"pending\": true}" : ", \"pending\": false}");
    }

    void JsonTime(double value) {
        if (!std::isfinite(value)) {
            at_ = Text(at_, "null");
            return;
        }
        *at_++ = '"';
        at_ = Time(at_, value);
        *at_++ = '"';
    }

    void Flush() {
        out_.write(buffer_.data(), at_ - buffer_.data());
        at_ = buffer_.data();
    }

    std::ostream& out_;
    ExportFormat format_;
    std::array<char, kBufferSize> buffer_{};
    char* at_ = buffer_.data();
    DateTexts dates_;
    bool empty_ = true;
};

bool InRange(const ExportRange& range, std::optional<std::int64_t> day) {
    // A missing day passes, and so does an open end. With first 10 and no last, day 9 is left out
    // while 10 and 500 are listed.
    return !day || ((!range.first || *day >= *range.first) && (!range.last || *day <= *range.last));
}

}  // namespace

bool ExportRange::Holds(TDateTime day) const {
    return InRange(*this, DayNumber(day));
}

void ExportLog(FileSystem& fileSystem, const std::string& directory, ExportFormat format,
               const ExportRange& range, std::ostream& out) {
    // Every session once, whichever copy owns the waiting one: the preview shows it as the log's
    // last record, written only once the log has ended, when it is known to be the last.
    LogPreview preview(fileSystem, directory, CheckpointOwner::StoppedCopy);
    SessionFiles files(preview, directory);
    // On the heap because the writer carries its 64 KiB buffer inside itself.
    auto writer = std::make_unique<ExportWriter>(out, format);
    std::optional<TSessionRec> held;
    auto add = [&](const TSessionRec& record, bool pending) {
        std::optional<std::int64_t> day = DayNumber(record.Day);
        if (InRange(range, day)) {
            writer->Add(record, day, pending);
        }
    };
    // Runs one record behind: for A, B, C the arrival of B writes A, that of C writes B, and C is
    // left in held for the code after the loop. Only that last record can be the waiting one, so
    // the others are written as not pending.
    files.ForEachLogRecord([&](const TSessionRec& record) {
        if (held) {
            add(*held, false);
        }
        held = record;
    });
    if (held) {
        add(*held, preview.Pending().has_value());
    }
    // Not reached when reading throws; the text still in the buffer is then not written, and a
    // JSON array stays unclosed.
    writer->Finish();
}

}  // namespace orvetto
