#include "log/SessionExport.h"

#include <cmath>

#include "log/DateTimeText.h"
#include "log/LogPreview.h"
#include "log/SessionFiles.h"

namespace orvetto {
namespace {

constexpr std::size_t kFlushSize = 1 << 16;
// Durations beyond this are damaged: no session is near a million days long, and the seconds
// of anything shorter fit an integer exactly.
constexpr double kLongestDuration = 1e6;

void AppendTwoDigits(std::string& text, unsigned value) {
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

// The fields of one record as they are written, each empty when its value is damaged.
class FieldTexts {
public:
    // yyyy-mm-dd. A log holds runs of records of one day, so the last day's text is kept.
    const std::string& Date(TDateTime value) {
        std::optional<std::int64_t> day = DayNumber(value);
        if (!day) {
            lastDay_.reset();
            date_.clear();
            return date_;
        }
        if (day != lastDay_) {
            lastDay_ = day;
            CivilDate civil = CivilFromDayNumber(*day);
            date_.clear();
            AppendTwoDigits(date_, static_cast<unsigned>(civil.year / 100));
            AppendTwoDigits(date_, static_cast<unsigned>(civil.year % 100));
            date_ += '-';
            AppendTwoDigits(date_, civil.month);
            date_ += '-';
            AppendTwoDigits(date_, civil.day);
        }
        return date_;
    }

    // HH:MM:SS of the time of day, the same numbers as the window's time text.
    static void AppendTime(std::string& text, TDateTime value) {
        if (!std::isfinite(value)) {
            return;
        }
        TimeParts parts = TimeOfDayParts(value);
        AppendTwoDigits(text, static_cast<unsigned>(parts.hours));
        text += ':';
        AppendTwoDigits(text, static_cast<unsigned>(parts.minutes));
        text += ':';
        AppendTwoDigits(text, static_cast<unsigned>(parts.seconds));
    }

    // Whole seconds, after bringing the value to the nearest millisecond as the time text does.
    static void AppendSeconds(std::string& text, TDateTime duration) {
        if (!std::isfinite(duration) || std::fabs(duration) > kLongestDuration) {
            return;
        }
        long long seconds = std::llround(duration * kMSecsPerDay) / 1000;
        text += std::to_string(seconds);
    }

private:
    std::optional<std::int64_t> lastDay_;
    std::string date_;
};

class ExportWriter {
public:
    ExportWriter(std::ostream& out, ExportFormat format) : out_(out), format_(format) {
        text_.reserve(kFlushSize + 256);
        text_ += format_ == ExportFormat::Csv ? "date,start,end,duration_seconds,pending\n" : "[";
    }

    void Add(const TSessionRec& record, bool pending) {
        if (format_ == ExportFormat::Csv) {
            AddCsv(record, pending);
        } else {
            AddJson(record, pending);
        }
        if (text_.size() >= kFlushSize) {
            Flush();
        }
    }

    void Finish() {
        if (format_ == ExportFormat::Json) {
            text_ += empty_ ? "]\n" : "\n]\n";
        }
        Flush();
        out_.flush();
    }

private:
    void AddCsv(const TSessionRec& record, bool pending) {
        text_ += fields_.Date(record.Day);
        text_ += ',';
        FieldTexts::AppendTime(text_, record.StartTime);
        text_ += ',';
        FieldTexts::AppendTime(text_, record.EndTime);
        text_ += ',';
        FieldTexts::AppendSeconds(text_, record.Duration);
        text_ += pending ? ",true\n" : ",false\n";
    }

    void AddJson(const TSessionRec& record, bool pending) {
        text_ += empty_ ? "\n  {\"date\": " : ",\n  {\"date\": ";
        empty_ = false;
        AppendJsonString(fields_.Date(record.Day));
        text_ += ", \"start\": ";
        AppendJsonField(&FieldTexts::AppendTime, record.StartTime, true);
        text_ += ", \"end\": ";
        AppendJsonField(&FieldTexts::AppendTime, record.EndTime, true);
        text_ += ", \"duration_seconds\": ";
        AppendJsonField(&FieldTexts::AppendSeconds, record.Duration, false);
        text_ += pending ? ", \"pending\": true}" : ", \"pending\": false}";
    }

    // The texts are digits, dashes and colons only, so they need no escaping.
    void AppendJsonString(const std::string& value) {
        if (value.empty()) {
            text_ += "null";
        } else {
            text_ += '"';
            text_ += value;
            text_ += '"';
        }
    }

    void AppendJsonField(void (*append)(std::string&, TDateTime), TDateTime value, bool quoted) {
        std::size_t start = text_.size();
        if (quoted) {
            text_ += '"';
        }
        append(text_, value);
        if (text_.size() == start + (quoted ? 1 : 0)) {
            text_.resize(start);
            text_ += "null";
        } else if (quoted) {
            text_ += '"';
        }
    }

    void Flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

    std::ostream& out_;
    ExportFormat format_;
    std::string text_;
    FieldTexts fields_;
    bool empty_ = true;
};

}  // namespace

bool ExportRange::Holds(TDateTime value) const {
    std::optional<std::int64_t> day = DayNumber(value);
    if (!day) {
        return true;
    }
    return (!first || *day >= *first) && (!last || *day <= *last);
}

void ExportLog(FileSystem& fileSystem, const std::string& directory, ExportFormat format,
               const ExportRange& range, std::ostream& out) {
    LogPreview preview(fileSystem, directory);
    SessionFiles files(preview, directory);
    ExportWriter writer(out, format);
    // The preview shows the waiting checkpoint as the log's last record; it is written only once
    // the log has ended, when it is known to be the last.
    std::optional<TSessionRec> held;
    files.ForEachLogRecord([&](const TSessionRec& record) {
        if (held && range.Holds(held->Day)) {
            writer.Add(*held, false);
        }
        held = record;
    });
    if (held && range.Holds(held->Day)) {
        writer.Add(*held, preview.Pending().has_value());
    }
    writer.Finish();
    if (!out) {
        throw std::ios_base::failure("Write error");
    }
}

}  // namespace orvetto
