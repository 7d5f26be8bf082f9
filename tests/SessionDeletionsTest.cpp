// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include "base/IoError.h"
#include "log/SessionDeletions.h"
#include "support/FailingFileSystem.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "tracking/SessionTracker.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Records;
using test::Session;

// These tests run the deletions of a day, month, year or single table row against a real log in a
// temporary folder. The fixture writes the log, builds the day table from it and hands both to the
// deletions, together with a tracker on a fake probe and clock. Each test then compares what is
// left in the log, the questions asked and the refusals shown. The deletions, the tracker and the
// tests share one view, so a test that changes the log or the picked day by hand calls Rebuild
// where the table must match before the deletion.
const TDateTime kPicked = Day(2004, 1, 5);
const TSessionRec kMorning = Session(kPicked, Hms(9, 0, 0), Hms(0, 30, 0));
const TSessionRec kEvening = Session(kPicked, Hms(20, 0, 0), Hms(1, 0, 0));
const TSessionRec kSameMonth = Session(Day(2004, 1, 20), Hms(8, 0, 0), Hms(0, 10, 0));
const TSessionRec kSameYear = Session(Day(2004, 7, 1), Hms(8, 0, 0), Hms(0, 20, 0));
const TSessionRec kYearBefore = Session(Day(2003, 1, 5), Hms(9, 0, 0), Hms(0, 30, 0));
// The two sessions of the picked day do not stand side by side: kSameMonth lies between them, so a
// deletion that removed one contiguous run would be caught.
const std::vector<TSessionRec> kLog{kYearBefore, kMorning, kSameMonth, kEvening, kSameYear};

class SessionDeletionsTest : public ::testing::Test {
protected:
    SessionDeletionsTest() {
        dir.Write("Data.data", Bytes(kLog));
        view.picked = kPicked;
        Rebuild();
    }
    void Rebuild() { LoadDayTable(files, true, view); }
    std::vector<TSessionRec> Log() const { return Records(dir.Read("Data.data")); }

    // Builds the two callbacks a deletion talks to. The first notes the question, runs whileAsking
    // if a test has set it, and only then gives the fixed answer; the second just notes the
    // refusal. Both capture the fixture.
    DeletionDialogs Answering(bool answer) {
        return {[this, answer](const std::string& question) {
                    questions.push_back(question);
                    if (whileAsking) {
                        whileAsking();
                    }
                    return answer;
                },
                [this](const std::string& message) { refusals.push_back(message); }};
    }

    test::TempDir dir;
    test::FailingFileSystem fileSystem;
    SessionFiles files{fileSystem, dir.Dir()};
    DayView view;
    test::FakeProbe probe;
    // Today is years after kPicked, so a running session has no row in the table unless a test
    // sets view.picked to today.
    test::FakeClock clock{Day(2026, 12, 18) + Hms(12, 0, 0)};
    SessionTracker tracker{probe, clock, files, view};
    SessionDeletions deletions{files, view, tracker, [this] { Rebuild(); }};
    std::vector<std::string> questions;
    std::vector<std::string> refusals;
    std::function<void()> whileAsking;
};

TEST_F(SessionDeletionsTest, EachPeriodRemovesExactlyItsSessions) {
    struct Case {
        Period period;
        const char* question;
        std::vector<TSessionRec> left;
    };
    // The month's question names no year, yet kYearBefore, of January 2003, has to stay: the match
    // is on year and month together.
    const Case cases[] = {
        {Period::Day,
         "Вы действительно хотите удалить данные за 05.01.2004 число?",
         {kYearBefore, kSameMonth, kSameYear}},
        {Period::Month,
         "Вы действительно хотите удалить данные за 01 месяц?",
         {kYearBefore, kSameYear}},
        {Period::Year, "Вы действительно хотите удалить данные за 2004 год?", {kYearBefore}},
    };
    for (const Case& c : cases) {
        // The case before has removed records, so each case starts from the full log again.
        dir.Write("Data.data", Bytes(kLog));
        questions.clear();
        deletions.DeletePeriod(c.period, true, Answering(true));
        EXPECT_EQ(questions, std::vector<std::string>{c.question});
        EXPECT_EQ(Log(), c.left);
        EXPECT_FALSE(dir.Exists("DataCopy.data"));
        // A day without sessions still has two rows, row 0 and the blank last one; sessions stand
        // between them, from row 1 on.
        EXPECT_EQ(view.table.RowCount(), 2);
    }
}

TEST_F(SessionDeletionsTest, NoKeepsTheLogAndConfirmOffAsksNothing) {
    deletions.DeletePeriod(Period::Year, true, Answering(false));
    deletions.DeleteSelectedRow(1, true, Answering(false));
    EXPECT_EQ(Log(), kLog);
    EXPECT_EQ(questions.size(), 2u);

    // With confirming off the answer No is never asked for, so row 2, the evening session, goes
    // and the count of questions stays at two.
    deletions.DeleteSelectedRow(2, false, Answering(false));
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(Log(), (std::vector{kYearBefore, kMorning, kSameMonth, kSameYear}));
}

TEST_F(SessionDeletionsTest, RowDeletionRemovesEverySessionThatShowsTheSame) {
    dir.Write("Data.data", Bytes({kMorning, kEvening, kMorning, kYearBefore}));
    Rebuild();
    // Row 3 is the second kMorning. The match is on what the row shows, so the equal session of
    // row 1 goes with it, and one session leaves three rows.
    deletions.DeleteSelectedRow(3, true, Answering(true));
    EXPECT_EQ(questions,
              std::vector<std::string>{"Вы действительно хотите удалить строку с номером 3?"});
    EXPECT_EQ(Log(), (std::vector{kEvening, kYearBefore}));
    EXPECT_EQ(view.table.RowCount(), 3);
}

TEST_F(SessionDeletionsTest, EmptyRowsAreLeftAloneSilently) {
    // The last row is the blank one: it brings neither a question nor a refusal.
    deletions.DeleteSelectedRow(view.table.RowCount() - 1, true, Answering(true));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(Log(), kLog);
}

TEST_F(SessionDeletionsTest, RunningSessionsRowIsRefusedOnlyWhileItCanRun) {
    const TDateTime today = clock.Today();
    dir.Write("Data.data", Bytes({Session(today, Hms(8, 0, 0), Hms(0, 5, 0))}));
    view.picked = today;
    Rebuild();
    probe.Set(1);
    tracker.Tick();  // the session begins, with its row, which its checkpoint fills
    // Filled by hand as a checkpoint would fill it. Row 2 of four is the second to last, the
    // running session's place, and is refused before any question is asked.
    view.table.SetRow(2, {"2", "11:00:00", "11:30:00", "0:30:00"});
    deletions.DeleteSelectedRow(2, true, Answering(true));
    EXPECT_EQ(refusals, std::vector<std::string>{"Невозможно удалить данную строку!"});
    EXPECT_TRUE(questions.empty());

    view.table.SetRow(2, {});  // before its first checkpoint the row is blank: nothing at all
    deletions.DeleteSelectedRow(2, true, Answering(true));
    EXPECT_EQ(refusals.size(), 1u);

    probe.Set(0);  // once the session has ended the same row is a finished session like any other
    tracker.Tick();
    Rebuild();
    // After one tick no second was accounted, so the ended session left no record. Row 1, the 8:00
    // session, is now second to last itself and can be deleted, because no session is running.
    deletions.DeleteSelectedRow(1, false, Answering(true));
    EXPECT_TRUE(Log().empty());
}

TEST_F(SessionDeletionsTest, DeletingTodayWhileConnectedKeepsTheRunningSessionsRow) {
    const TDateTime today = clock.Today();
    dir.Write("Data.data", Bytes({Session(today, Hms(8, 0, 0), Hms(0, 5, 0))}));
    view.picked = today;
    probe.Set(1);
    tracker.Tick();  // the session begins
    deletions.DeletePeriod(Period::Day, false, Answering(true));
    EXPECT_TRUE(Log().empty());
    // With the log empty, the three rows are row 0, the running session's blank row and the blank
    // last row.
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.table.RowAt(1), DayTable::Row{});
    EXPECT_EQ(view.table.RowAt(2), DayTable::Row{});
}

TEST_F(SessionDeletionsTest, RowIsReadAfterTheQuestionClosed) {
    // While the question is open a tick folds a session that lands in the asked-about row.
    const TSessionRec folded = Session(kPicked, Hms(7, 0, 0), Hms(0, 1, 0));
    dir.Write("Data.data", Bytes({kMorning}));
    Rebuild();
    // Puts a 7:00 session in front of kMorning, so that row 1 means another session when the
    // answer comes than when the question was asked.
    whileAsking = [&] {
        dir.Write("Data.data", Bytes({folded, kMorning}));
        Rebuild();
    };
    // The folded session goes and kMorning stays. Had the row been read before the question, it
    // would be the other way round.
    deletions.DeleteSelectedRow(1, true, Answering(true));
    EXPECT_EQ(Log(), std::vector{kMorning});
}

TEST_F(SessionDeletionsTest, FailedRewriteIsReportedAndLeavesTheLogWhole) {
    // Counted from the calls the fixture has already made: the first call of the deletion works,
    // the second and all later ones fail.
    fileSystem.FailFrom(fileSystem.Calls() + 2, ENOSPC, true);
    try {
        deletions.DeletePeriod(Period::Month, false, Answering(true));
        FAIL() << "a full disk went unreported";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Disk full");
    }
    fileSystem.Heal();
    EXPECT_EQ(Log(), kLog);
}

TEST_F(SessionDeletionsTest, UnreadableCellIsReportedAndNothingIsDeleted) {
    // A start time without seconds cannot be turned back into a session to match, so the deletion
    // throws before it touches the log.
    view.table.SetRow(1, {"1", "9:00", "9:30:00", "0:30:00"});
    EXPECT_THROW(deletions.DeleteSelectedRow(1, false, Answering(true)), std::runtime_error);
    EXPECT_EQ(Log(), kLog);
}

}  // namespace
}  // namespace orvetto
