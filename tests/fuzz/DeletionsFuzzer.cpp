// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a table row's session or the picked day's, month's or year's sessions from any log,
// with the running session's row, the dialogs' answers and a failing file call.
//
// Input: an action byte (see below), a fault (see ReadFault), the picked day (4 bytes: a day
// number, or with kPickRecordDay the index of the log record whose day is picked), the selected
// row (1 byte, signed), the running session (32 bytes); the rest is `Data.data`.

#include <algorithm>
#include <optional>

#include "FuzzTarget.h"
#include "MemoryFileSystem.h"
#include "Oracles.h"
#include "base/IoError.h"
#include "log/SessionDeletions.h"
#include "support/Fakes.h"
#include "tracking/SessionTracker.h"

namespace orvetto::fuzz {
namespace {

// Bits 0 and 1 of the action byte: 0 deletes the selected row, 1 to 3 the picked day, month or
// year.
constexpr std::uint8_t kConfirmActions = 1 << 2;
constexpr std::uint8_t kAnswerYes = 1 << 3;
constexpr std::uint8_t kConnected = 1 << 4;
constexpr std::uint8_t kPickedIsToday = 1 << 5;
constexpr std::uint8_t kPickRecordDay = 1 << 6;

// Picked in the window's date box: a whole day it can show.
TDateTime Picked(std::uint32_t number, bool fromRecord, const Bytes& log) {
    if (fromRecord && RecordCount(log) > 0) {
        if (auto day = DayNumber(RecordAt(log, number % RecordCount(log)).Day)) {
            return static_cast<double>(*day);
        }
    }
    return static_cast<double>(number % kEndDay);
}

DayTable::Row RowOf(int number, const TSessionRec& session) {
    return {std::to_string(number), TimeText(session.StartTime), TimeText(session.EndTime),
            TimeText(session.Duration)};
}

// What one deletion is to do, worked out from the table and the answers before it runs.
struct Expected {
    bool refused = false;
    std::optional<std::string> question;
    std::optional<Bytes> log;  // the rewritten log, when it is rewritten
};

Expected ForRow(const DayTable& table, int selected, bool running, bool confirming, bool yes,
                TDateTime picked, const Bytes& log) {
    Expected expected;
    if (selected < 1 || selected >= table.RowCount() || table.RowAt(selected)[0].empty()) {
        return expected;
    }
    if (running && selected == table.LastSessionRow()) {
        expected.refused = true;
        return expected;
    }
    if (confirming) {
        expected.question = SessionDeletions::RowQuestion(selected);
    }
    if (!confirming || yes) {
        const DayTable::Row shown = table.RowAt(selected);
        expected.log = Filtered(log, [&](const TSessionRec& record) {
            const DayTable::Row times = RowOf(0, record);
            return !(SameDateText(record.Day, picked) &&
                     std::equal(times.begin() + 1, times.end(), shown.begin() + 1));
        });
    }
    return expected;
}

bool InPeriod(Period period, TDateTime day, TDateTime picked) {
    switch (period) {
        case Period::Day:
            return SameDateText(day, picked);
        case Period::Month:
            return SameMonth(day, picked);
        default:
            return SameYear(day, picked);
    }
}

Expected ForPeriod(Period period, bool confirming, bool yes, TDateTime picked, const Bytes& log) {
    Expected expected;
    if (confirming) {
        expected.question = SessionDeletions::PeriodQuestion(period, picked);
    }
    if (!confirming || yes) {
        expected.log = Filtered(
            log, [&](const TSessionRec& record) { return !InPeriod(period, record.Day, picked); });
    }
    return expected;
}

struct Dialogs {
    std::vector<std::string> questions;
    std::vector<std::string> refusals;
};

// The dialogs came as expected, and the log kept exactly the records that do not match, in their
// order, or, where the deletion failed, it is as it was. The staging file never stays behind but
// where no call works any more.
void CheckOutcome(const Expected& expected, const Dialogs& dialogs, const Bytes& logBefore,
                  MemoryFileSystem& fileSystem, const SessionFiles& files, bool threw) {
    FUZZ_REQUIRE(dialogs.refusals == (expected.refused ? std::vector<std::string>{kCannotDeleteRow}
                                                       : std::vector<std::string>{}));
    FUZZ_REQUIRE(dialogs.questions == (expected.question ? std::vector{*expected.question}
                                                         : std::vector<std::string>{}));
    const Bytes* log = fileSystem.Find(files.LogPath());
    FUZZ_REQUIRE(log != nullptr);
    if (!expected.log) {
        FUZZ_REQUIRE(*log == logBefore);
        return;
    }
    FUZZ_REQUIRE(*log == *expected.log || (threw && *log == logBefore));
    FUZZ_REQUIRE(!fileSystem.Find(files.StagingPath()) || fileSystem.FailsForGood());
}

// After a deletion the table shows what is left of the picked day, and the running row.
void CheckTable(const DayView& view, const Bytes& log, bool running) {
    const Bytes left = Filtered(
        log, [&](const TSessionRec& record) { return SameDateText(record.Day, view.picked); });
    FUZZ_REQUIRE(static_cast<std::size_t>(view.table.RowCount()) ==
                 RecordCount(left) + 2 + (running ? 1 : 0));
}

}  // namespace
}  // namespace orvetto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvetto;
    using namespace orvetto::fuzz;
    FuzzInput input(data, size);
    const std::uint8_t action = input.Byte();
    const Fault fault = ReadFault(input);
    const auto pickedNumber = input.Word<std::uint32_t>();
    const auto selected = static_cast<std::int8_t>(input.Byte());
    const TSessionRec runningSession = DecodeSessionRec(input.Fixed<kSessionRecSize>().data());
    const Bytes log = input.Rest();

    const bool deletingRow = (action & 3) == 0;
    const auto period = static_cast<Period>(deletingRow ? 0 : (action & 3) - 1);
    const bool confirming = (action & kConfirmActions) != 0;
    const bool yes = (action & kAnswerYes) != 0;
    const TDateTime picked = Picked(pickedNumber, (action & kPickRecordDay) != 0, log);
    test::FakeClock clock(((action & kPickedIsToday) ? picked : picked + 1) + 0.5);
    test::FakeProbe probe;
    probe.Set((action & kConnected) ? 1 : 0);
    const bool running = (action & kConnected) && (action & kPickedIsToday);

    MemoryFileSystem fileSystem;
    SessionFiles files(fileSystem, kFolder);
    fileSystem.Put(files.LogPath(), log);
    DayView view;
    view.picked = picked;
    LoadDayTable(files, false, view);
    SessionTracker tracker(probe, clock, files, view);
    if (action & kConnected) {
        tracker.Tick();  // the session begins, with a row of its own when today is picked
    }
    if (running) {
        // The running row as its checkpoint fills it.
        const int row = view.table.LastSessionRow();
        view.table.SetRow(row, RowOf(row, runningSession));
    }

    Dialogs dialogs;
    const DeletionDialogs answering{
        [&](const std::string& question) {
            dialogs.questions.push_back(question);
            return yes;
        },
        [&](const std::string& message) { dialogs.refusals.push_back(message); }};
    SessionDeletions deletions(files, view, tracker, [&] { LoadDayTable(files, false, view); });
    const Expected expected =
        deletingRow ? ForRow(view.table, selected, running, confirming, yes, picked, log)
                    : ForPeriod(period, confirming, yes, picked, log);

    fileSystem.Arm(fault);
    bool threw = false;
    try {
        if (deletingRow) {
            deletions.DeleteSelectedRow(selected, confirming, answering);
        } else {
            deletions.DeletePeriod(period, confirming, answering);
        }
    } catch (const IoError&) {
        FUZZ_REQUIRE(fileSystem.Failed());
        threw = true;
    }
    CheckOutcome(expected, dialogs, log, fileSystem, files, threw);
    if (!threw && expected.log) {
        CheckTable(view, *expected.log, running);
    }
    return 0;
}
