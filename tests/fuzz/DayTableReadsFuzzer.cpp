// SPDX-License-Identifier: GPL-3.0-or-later
// The reads of the log from a day on, which the session files of a running copy start where the
// day's records may begin, against the whole log read from its start, as a fresh reader of the
// log reads it: through a series of steps that change the log as the program and a damaged disk
// do, the day table and both totals are the same, and a read from a day leaves out only records
// of earlier days or of none.
//
// Input: a byte for the records per block of the index, then steps to the end, each an
// operation byte (kind in its low bits, kFromLog, kFaulty), a fault with kFaulty, then:
//   pick        8 bytes: a raw day value, or with kFromLog the index of the record whose day
//   session     32 bytes: the record that ends, written as the checkpoint and taken; with
//               kFromLog it takes the day and start of the log's last record (a fold)
//   run         a count byte, 8 bytes of a first day value and a step byte: records on days
//               rising by step / 4 from the first, appended as an earlier run wrote them
//   append      a block of bytes appended to the log (a torn append leaves part of a record)
//   delete      the picked day's records removed by a rewrite
//   from        4 bytes: a day number (signed) to read the log from

#include <bit>
#include <optional>
#include <vector>

#include "FuzzTarget.h"
#include "MemoryFileSystem.h"
#include "Oracles.h"
#include "base/IoError.h"
#include "log/DayView.h"

namespace orvetto::fuzz {
namespace {

enum Kind : std::uint8_t { kPick, kSession, kRun, kAppend, kDelete, kFrom, kKinds };
constexpr std::uint8_t kFromLog = 1 << 6;
constexpr std::uint8_t kFaulty = 1 << 7;

class Steps {
public:
    explicit Steps(std::size_t blockRecords) : files_(fileSystem_, kFolder, blockRecords) {
        fileSystem_.Put(files_.LogPath(), {});
    }

    void Run(FuzzInput& input) {
        const std::uint8_t operation = input.Byte();
        const Fault fault = (operation & kFaulty) ? ReadFault(input) : Fault{};
        const bool fromLog = (operation & kFromLog) != 0;
        const auto kind = static_cast<Kind>((operation & 0x3F) % kKinds);
        fileSystem_.Arm(fault);
        try {
            Do(kind, fromLog, input);
        } catch (const IoError&) {
            FUZZ_REQUIRE(fileSystem_.Failed());
        }
        fileSystem_.Arm({});
        // Only what the reader reads after a change can show what it kept of the log before.
        if (kind == kPick || kind == kSession) {
            CheckDayTable();
        }
        if (kind == kPick || kind == kFrom) {
            CheckReadFrom(kind == kFrom ? from_ : DayNumber(view_.picked).value_or(0));
        }
    }

private:
    const Bytes& Log() const { return *fileSystem_.Find(files_.LogPath()); }

    void Append(const Bytes& bytes) {
        Bytes log = Log();
        log.insert(log.end(), bytes.begin(), bytes.end());
        fileSystem_.Put(files_.LogPath(), std::move(log));
    }

    void Do(Kind kind, bool fromLog, FuzzInput& input) {
        switch (kind) {
            case kPick:
                Pick(input.Word<std::uint64_t>(), fromLog);
                break;
            case kSession:
                EndSession(input.Fixed<kSessionRecSize>(), fromLog);
                break;
            case kRun:
                AppendRun(input);
                break;
            case kAppend:
                Append(input.Block());
                break;
            case kDelete:
                DeletePickedDay();
                break;
            case kFrom:
                from_ = static_cast<std::int32_t>(input.Word<std::uint32_t>());
                break;
            case kKinds:
                break;
        }
    }

    void Pick(std::uint64_t bits, bool fromLog) {
        const std::size_t records = RecordCount(Log());
        view_.picked = fromLog && records > 0 ? RecordAt(Log(), bits % records).Day
                                              : std::bit_cast<double>(bits);
    }

    void EndSession(const SessionRecBytes& bytes, bool fold) {
        TSessionRec session = DecodeSessionRec(bytes.data());
        if (fold && RecordCount(Log()) > 0) {
            const TSessionRec last = RecordAt(Log(), RecordCount(Log()) - 1);
            session.Day = last.Day;
            session.StartTime = last.StartTime;
        }
        files_.WriteCheckpoint(session);
        LoadDayTable(files_, true, view_);
    }

    void AppendRun(FuzzInput& input) {
        const std::uint8_t count = input.Byte();
        const auto first = std::bit_cast<double>(input.Word<std::uint64_t>());
        const double step = input.Byte() / 4.0;
        Bytes run;
        for (std::uint8_t i = 0; i < count; ++i) {
            const SessionRecBytes record =
                EncodeSessionRec({first + i * step, kOneSecond, 2 * kOneSecond, kOneSecond});
            run.insert(run.end(), record.begin(), record.end());
        }
        Append(run);
    }

    void DeletePickedDay() {
        const std::optional<std::int64_t> picked = DayNumber(view_.picked);
        files_.RewriteLog(
            [&](const TSessionRec& record) { return DayNumber(record.Day) != picked; });
    }

    // The reference reads the log from its start: a reader that has not read it before holds
    // nothing of it.
    void CheckDayTable() {
        LoadDayTable(files_, false, view_);
        SessionFiles fresh(fileSystem_, kFolder);
        DayView whole;
        whole.picked = view_.picked;
        LoadDayTable(fresh, false, whole);
        FUZZ_REQUIRE(view_.table.RowCount() == whole.table.RowCount());
        for (int row = 0; row < whole.table.RowCount(); ++row) {
            FUZZ_REQUIRE(view_.table.RowAt(row) == whole.table.RowAt(row));
        }
        FUZZ_REQUIRE(view_.dayTotal == whole.dayTotal);
        FUZZ_REQUIRE(view_.monthTotal == whole.monthTotal);
    }

    // The records read are the log's last ones, and those before lie on earlier days or on none.
    void CheckReadFrom(std::int64_t firstDay) {
        std::vector<SessionRecBytes> read;
        files_.ForEachLogRecordFrom(
            firstDay, [&](const TSessionRec& record) { read.push_back(EncodeSessionRec(record)); });
        const Bytes& log = Log();
        const std::size_t records = RecordCount(log);
        FUZZ_REQUIRE(read.size() <= records);
        const std::size_t skipped = records - read.size();
        for (std::size_t i = 0; i < records; ++i) {
            const TSessionRec record = RecordAt(log, i);
            if (i < skipped) {
                FUZZ_REQUIRE(DayNumber(record.Day).value_or(firstDay - 1) < firstDay);
            } else {
                FUZZ_REQUIRE(read[i - skipped] == EncodeSessionRec(record));
            }
        }
    }

    MemoryFileSystem fileSystem_;
    SessionFiles files_;
    DayView view_;
    std::int64_t from_ = 0;
};

}  // namespace
}  // namespace orvetto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvetto::fuzz;
    FuzzInput input(data, size);
    Steps steps(1 + input.Byte() % 16);
    while (!input.AtEnd()) {
        steps.Run(input);
    }
    return 0;
}
