// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>

#include "base/IoError.h"
#include "log/SessionFiles.h"
#include "support/FailingFileSystem.h"
#include "support/LogFixtures.h"
#include "support/SessionFilesFixture.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Records;
using test::Session;

// These tests check how SessionFiles keeps the log Data.data and the checkpoint Process intact. A
// checkpoint is written through Process.tmp, a take moves it into the log and removes it, and a
// rewrite goes through DataCopy.data. The first tests cover each operation on whole, short and
// repeated records; FailEachCall then repeats the operations with every file system call failing
// in turn. The last group checks reads that start at a given day, where a reader remembers what it
// learnt of the log and has to notice when the log has changed under it.
class SessionFilesTest : public test::SessionFilesFixture {};

TEST_F(SessionFilesTest, MissingLogIsCreatedEmpty) {
    EXPECT_TRUE(ReadAll().empty());
    ASSERT_TRUE(dir.Exists("Data.data"));
    EXPECT_TRUE(dir.Read("Data.data").empty());
}

TEST_F(SessionFilesTest, PartialTrailingRecordIsNotReadAndTheNextAppendOverwritesIt) {
    std::vector<unsigned char> bytes = Bytes({kFirst, kSecond});
    // Two records take 64 bytes, so the log ends with six bytes that make no whole record.
    bytes.resize(70, 0xAB);
    dir.Write("Data.data", bytes);
    EXPECT_EQ(ReadAll(), (std::vector{kFirst, kSecond}));

    files.WriteCheckpoint(kWaiting);
    EXPECT_EQ(files.TakeCheckpoint(), SessionFiles::TakeResult::Taken);
    // Three records of 32 bytes: the append began at byte 64, over the stray bytes. Added after
    // them, the file would have 102 bytes and the third record would be read from the wrong place.
    EXPECT_EQ(dir.Read("Data.data").size(), 96u);
    EXPECT_EQ(ReadAll(), (std::vector{kFirst, kSecond, kWaiting}));
}

TEST_F(SessionFilesTest, CheckpointIsReplacedWholeAndTakenOnce) {
    files.WriteCheckpoint(kFirst);
    files.WriteCheckpoint(kWaiting);
    EXPECT_EQ(Records(dir.Read("Process")), std::vector{kWaiting});
    EXPECT_FALSE(dir.Exists("Process.tmp"));

    EXPECT_EQ(files.TakeCheckpoint(), SessionFiles::TakeResult::Taken);
    EXPECT_FALSE(dir.Exists("Process"));
    // The first take removed the file, so a second one finds nothing and cannot log the session
    // again.
    EXPECT_EQ(files.TakeCheckpoint(), SessionFiles::TakeResult::NothingWaiting);
    EXPECT_EQ(ReadAll(), std::vector{kWaiting});
}

TEST_F(SessionFilesTest, ShortCheckpointIsNeitherTakenNorDeleted) {
    dir.Write("Data.data", Bytes({kFirst}));
    // Up to one byte less than a record. An empty file counts as unreadable too, not as a
    // checkpoint that is not there, and it is left in place like the others.
    for (std::size_t length : {0u, 1u, 31u}) {
        std::vector<unsigned char> shortFile(length, 0x11);
        dir.Write("Process", shortFile);
        EXPECT_EQ(files.TakeCheckpoint(), SessionFiles::TakeResult::Unreadable) << length;
        EXPECT_EQ(dir.Read("Process"), shortFile);
        EXPECT_EQ(ReadAll(), std::vector{kFirst});
    }
}

TEST_F(SessionFilesTest, FoldCutShortAfterTheAppendIsNotDoubled) {
    // The state after a fold has appended the record but before it has removed the checkpoint. The
    // take still answers Taken: it finds the record at the log's end, adds nothing and clears the
    // file away.
    dir.Write("Data.data", Bytes({kFirst, kWaiting}));
    dir.Write("Process", Bytes({kWaiting}));
    EXPECT_EQ(files.TakeCheckpoint(), SessionFiles::TakeResult::Taken);
    EXPECT_EQ(ReadAll(), (std::vector{kFirst, kWaiting}));
    EXPECT_FALSE(dir.Exists("Process"));
}

// A power cut can bring back an older checkpoint of the session the log already ends with, or
// a fold can be cut short after its append: either way the session stays one record, the
// longer of the two.
TEST_F(SessionFilesTest, CheckpointOfTheLogsLastSessionKeepsOneRecordTheLongerOne) {
    // A session is known by its day and start time. The first two differ in duration alone and are
    // one session; a start one second later, or the next day, makes another.
    const TSessionRec shorter = Session(Day(2004, 1, 6), Hms(9, 0, 0), Hms(0, 20, 0));
    const TSessionRec longer = Session(Day(2004, 1, 6), Hms(9, 0, 0), Hms(0, 40, 0));
    const TSessionRec otherStart = Session(Day(2004, 1, 6), Hms(9, 0, 1), Hms(0, 20, 0));
    const TSessionRec otherDay = Session(Day(2004, 1, 7), Hms(9, 0, 0), Hms(0, 20, 0));
    struct Case {
        TSessionRec logged;
        TSessionRec waiting;
        std::vector<TSessionRec> after;
    };
    // For example, 20 minutes logged and 40 waiting end as one record of 40, and so do 40 logged
    // and 20 waiting. With another start or day the waiting record is appended.
    const Case cases[] = {
        {longer, shorter, {kFirst, longer}},
        {shorter, longer, {kFirst, longer}},
        {longer, longer, {kFirst, longer}},
        {shorter, otherStart, {kFirst, shorter, otherStart}},
        {shorter, otherDay, {kFirst, shorter, otherDay}},
    };
    for (const Case& c : cases) {
        dir.Write("Data.data", Bytes({kFirst, c.logged}));
        dir.Write("Process", Bytes({c.waiting}));
        EXPECT_EQ(files.TakeCheckpoint(), SessionFiles::TakeResult::Taken);
        EXPECT_EQ(ReadAll(), c.after);
        EXPECT_FALSE(dir.Exists("Process"));
    }
    // Only the log's last record counts: an older one of the same start is another session's.
    dir.Write("Data.data", Bytes({shorter, kFirst}));
    dir.Write("Process", Bytes({longer}));
    files.TakeCheckpoint();
    // Although longer has the day and start of shorter, kFirst is the last record, so nothing is
    // merged and the log grows to three.
    EXPECT_EQ(ReadAll(), (std::vector{shorter, kFirst, longer}));
}

TEST_F(SessionFilesTest, ExistingLogThatCannotBeOpenedIsNeverEmptied) {
    dir.Write("Data.data", Bytes({kFirst}));
    test::FailingFileSystem failing;
    // Only the first call fails. A reader that took the refusal for a missing log and went on to
    // create one would succeed at that and empty the log.
    failing.FailFrom(1, EACCES, false);
    SessionFiles guarded(failing, dir.Dir());
    EXPECT_THROW(guarded.ForEachLogRecord([](const TSessionRec&) {}), IoError);
    EXPECT_EQ(ReadAll(), std::vector{kFirst});
}

TEST_F(SessionFilesTest, RewriteKeepsTheOrderAndRemovesEveryMatch) {
    dir.Write("Data.data", Bytes({kFirst, kSecond, kFirst, kWaiting}));
    // The two equal records are not neighbours, so both the filter and the order of the rest are
    // put to the test.
    files.RewriteLog([](const TSessionRec& record) { return !(record == kFirst); });
    EXPECT_EQ(ReadAll(), (std::vector{kSecond, kWaiting}));
    EXPECT_FALSE(dir.Exists("DataCopy.data"));
}

// Every save protocol, failed at each of its calls in turn: once, and from there on; as a full
// disk and as a refused access. Whatever step fails, nothing stored is lost or doubled.
struct Failure {
    int errorNumber;
    // False fails one call and lets the later ones through, so cleaning up can work; true fails
    // every call from that one on, the cleaning up included.
    bool persistent;
    // The message the IoError must carry for this error number.
    const char* text;
};
const Failure kFailures[] = {
    {ENOSPC, false, "Disk full"},
    {ENOSPC, true, "Disk full"},
    {EACCES, false, "File access denied"},
    {EACCES, true, "File access denied"},
};

// A temporary file may outlive a failure that also keeps its removal from working, but never the
// next operation that succeeds.
void ExpectNoLeftovers(const test::TempDir& dir, const char* leftover) {
    EXPECT_FALSE(dir.Exists(leftover)) << leftover;
}

// Runs the operation with its first call failing, then its second, and so on, for each kind of
// failure. After each run check looks at the files as the failure left them, and then the
// operation runs again on the real file system, where it has to succeed. The operation is thus
// called twice a round and must itself put the files into their starting state.
template <typename Operation, typename Check>
void FailEachCall(test::TempDir& dir, const char* leftover, Operation operation, Check check) {
    for (const Failure& failure : kFailures) {
        // There is no upper limit here: the loop ends at the first round whose failing call lies
        // beyond the last call the operation makes.
        for (int call = 1;; ++call) {
            test::FailingFileSystem failing;
            failing.FailFrom(call, failure.errorNumber, failure.persistent);
            SessionFiles faulty(failing, dir.Dir());
            // Stays false when the operation comes through without an IoError, and check then
            // expects the complete result.
            bool threw = false;
            try {
                operation(faulty);
            } catch (const IoError& error) {
                threw = true;
                EXPECT_STREQ(error.what(), failure.text);
            }
            SCOPED_TRACE(::testing::Message() << failure.text << " at call " << call
                                              << (failure.persistent ? " and after" : ""));
            check(threw);
            // When later calls work, the failed operation must have removed its temporary file
            // itself. Under a lasting failure it could not, so the file is looked for only after
            // the healthy run below.
            if (!failure.persistent) {
                ExpectNoLeftovers(dir, leftover);
            }
            SessionFiles healthy(SystemFileSystem(), dir.Dir());
            operation(healthy);
            ExpectNoLeftovers(dir, leftover);
            // No call failed, so this round was an ordinary success and was checked as one.
            if (!failing.Failed()) {
                break;
            }
        }
    }
}

TEST_F(SessionFilesTest, FailedCheckpointWriteKeepsTheFormerCheckpoint) {
    FailEachCall(
        dir, "Process.tmp",
        [&](SessionFiles& faulty) {
            // Written through the folder helper and not through faulty, so setting up uses none of
            // the counted calls.
            dir.Write("Process", Bytes({kFirst}));
            faulty.WriteCheckpoint(kWaiting);
        },
        [&](bool threw) {
            // A failure after the rename, of the folder's flush, leaves the new checkpoint in
            // place, and the next tick writes it again.
            const std::vector<TSessionRec> waiting = Records(dir.Read("Process"));
            // An error does not prove the old checkpoint is still there: either the former or the
            // new one may be found, but whole, and with the new one in place the temporary file is
            // gone.
            if (threw && waiting != std::vector{kFirst}) {
                EXPECT_EQ(waiting, std::vector{kWaiting});
                EXPECT_FALSE(dir.Exists("Process.tmp"));
            } else {
                EXPECT_EQ(waiting, std::vector{threw ? kFirst : kWaiting});
            }
        });
}

TEST_F(SessionFilesTest, FailedTakeNeitherLosesNorDoublesTheCheckpoint) {
    FailEachCall(
        dir, "Process.tmp",
        [&](SessionFiles& faulty) {
            dir.Write("Data.data", Bytes({kFirst, kSecond}));
            dir.Write("Process", Bytes({kWaiting}));
            faulty.TakeCheckpoint();
        },
        [&](bool) {
            // Whether the take threw is left aside, since the record may have reached the log
            // either way. What counts is that it is in the log or still waiting, never in neither.
            std::vector<TSessionRec> log = ReadAll();
            bool inLog = log.size() == 3;
            ASSERT_EQ(log.size(), inLog ? 3u : 2u);
            EXPECT_EQ(log[0], kFirst);
            EXPECT_EQ(log[1], kSecond);
            if (inLog) {
                EXPECT_EQ(log[2], kWaiting);
            } else {
                EXPECT_EQ(Records(dir.Read("Process")), std::vector{kWaiting});
            }
            // Whatever is left over, the next take settles it without doubling.
            files.TakeCheckpoint();
            // The checkpoint may still exist although its record is in the log already; the second
            // take must recognise it and only remove the file.
            EXPECT_EQ(ReadAll(), (std::vector{kFirst, kSecond, kWaiting}));
            EXPECT_FALSE(dir.Exists("Process"));
        });
}

TEST_F(SessionFilesTest, FailedRewriteLeavesTheOldLogOrTheNewOne) {
    const std::vector<TSessionRec> before{kFirst, kSecond, kWaiting};
    const std::vector<TSessionRec> after{kSecond, kWaiting};
    FailEachCall(
        dir, "DataCopy.data",
        [&](SessionFiles& faulty) {
            dir.Write("Data.data", Bytes(before));
            faulty.RewriteLog([](const TSessionRec& record) { return !(record == kFirst); });
        },
        [&](bool threw) {
            std::vector<TSessionRec> log = ReadAll();
            if (threw) {
                // A failure can come before or after the new log has taken the old one's place, so
                // both are allowed, but no mixture and no shortened log.
                EXPECT_TRUE(log == before || log == after);
            } else {
                EXPECT_EQ(log, after);
            }
        });
}

// The reads from a day of one reader that has read the log before, with blocks of four records.
class ReadFromADayTest : public test::SessionFilesFixture {
protected:
    // Small enough that forty records fill ten blocks, so it shows in the number of records read
    // where a read began.
    static constexpr std::size_t kBlock = 4;

    std::vector<TSessionRec> ReadFrom(std::int64_t firstDay) {
        std::vector<TSessionRec> seen;
        reader.ForEachLogRecordFrom(firstDay,
                                    [&](const TSessionRec& record) { seen.push_back(record); });
        return seen;
    }

    // The log's last records, all of the day or later among them, and nothing else.
    void ExpectReadFrom(std::int64_t firstDay, std::size_t most, const char* name) {
        const std::vector<TSessionRec> read = ReadFrom(firstDay);
        const std::vector<TSessionRec> log = Records(dir.Read("Data.data"));
        // Also guards the subtraction below, which is unsigned and would wrap if more were read
        // than the log holds.
        ASSERT_LE(read.size(), log.size()) << name;
        const std::size_t skipped = log.size() - read.size();
        EXPECT_TRUE(std::equal(read.begin(), read.end(), log.begin() + skipped)) << name;
        for (std::size_t i = 0; i < skipped; ++i) {
            // A skipped record must be of an earlier day. A day with no number counts as the day
            // before firstDay, so damaged records may be skipped.
            EXPECT_LT(DayNumber(log[i].Day).value_or(firstDay - 1), firstDay) << name << ", " << i;
        }
        // Reading too much still gives right results, so only this limit shows that the reader
        // skipped what it could.
        EXPECT_LE(read.size(), most) << name;
    }

    // One reader for the whole test, because what it remembers from one read to the next is what
    // is being tested.
    SessionFiles reader{SystemFileSystem(), dir.Dir(), kBlock};
};

constexpr std::int64_t kFirstDay = 38'000;

// Forty sessions, one a day from kFirstDay on.
std::vector<TSessionRec> RisingDays() {
    std::vector<TSessionRec> log;
    for (std::int64_t day = kFirstDay; day < kFirstDay + 40; ++day) {
        log.push_back(Session(static_cast<TDateTime>(day), Hms(8, 0, 0), Hms(0, 10, 0)));
    }
    return log;
}

// Takes the log by value and returns the changed copy, so calls can be nested to change several
// records.
std::vector<TSessionRec> With(std::vector<TSessionRec> log, std::size_t at, TDateTime day) {
    log[at].Day = day;
    return log;
}

TEST_F(ReadFromADayTest, StartsWhereTheDaysRecordsMayBegin) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Later than the day the reads start from, kFirstDay + 30, so a record of this day must be
    // read wherever it stands.
    const TDateTime late = kFirstDay + 35;
    struct Case {
        const char* name;
        std::vector<TSessionRec> log;
        std::size_t most;
    };
    // Read from the day of the 31st record: its block of four and the records after it.
    const Case cases[] = {
        {"days rising", RisingDays(), kBlock + 10},
        {"damaged days early", With(With(With(RisingDays(), 1, nan), 6, -inf), 12, -1e300),
         kBlock + 10},
        {"a later day early", With(RisingDays(), 2, late), 40},
        {"a value beyond every day early", With(RisingDays(), 5, 1e300), 40 - 4},
        {"no number beyond every day early", With(RisingDays(), 9, inf), 40 - 8},
    };
    for (const Case& c : cases) {
        dir.Write("Data.data", Bytes(c.log));
        // The reader learns where the days lie from a full read; without it the next read would
        // take in the whole log.
        reader.ForEachLogRecord([](const TSessionRec&) {});
        ExpectReadFrom(kFirstDay + 30, c.most, c.name);
    }
}

TEST_F(ReadFromADayTest, ReadsTheWholeLogBeforeKnowingIt) {
    dir.Write("Data.data", Bytes(RisingDays()));
    ExpectReadFrom(kFirstDay + 30, 40, "first read");
    ExpectReadFrom(kFirstDay + 30, kBlock + 10, "second read");
}

// Every change of the log a reader meets: the program's own folds and rewrites, a torn append,
// and another program's.
TEST_F(ReadFromADayTest, FollowsEveryChangeOfTheLog) {
    const std::int64_t lastDay = kFirstDay + 39;
    // On the same day as the last of the forty sessions but later, so that after the fold the day
    // has two records, at indexes 39 and 40.
    const TSessionRec next = Session(static_cast<TDateTime>(lastDay), Hms(20, 0, 0), Hms(0, 1, 0));
    // The same day and start as next with a longer duration, so its fold replaces the last record
    // instead of adding one.
    const TSessionRec longer = Session(next.Day, next.StartTime, Hms(0, 2, 0));
    struct Step {
        const char* name;
        std::function<void()> change;
        // The most records the read may take in: kBlock + 5 where the reader has to build on what
        // it knows, the length of the whole log where it may start afresh.
        std::size_t most;
    };
    const Step steps[] = {
        {"first read", [&] { dir.Write("Data.data", Bytes(RisingDays())); }, 40},
        {"a session appended",
         [&] {
             reader.WriteCheckpoint(next);
             reader.TakeCheckpoint();
         },
         kBlock + 5},
        {"a torn append",
         [&] {
             std::vector<unsigned char> log = dir.Read("Data.data");
             // Thirteen bytes are less than a record, so the number of whole records stays 41 and
             // the reader should keep what it knows.
             log.resize(log.size() + 13, 0xAB);
             dir.Write("Data.data", log);
         },
         kBlock + 5},
        {"the last session longer",
         [&] {
             reader.WriteCheckpoint(longer);
             reader.TakeCheckpoint();
         },
         kBlock + 5},
        {"a rewrite",
         [&] { reader.RewriteLog([](const TSessionRec& r) { return r.Day != kFirstDay; }); }, 40},
        {"replaced by another log, longer",
         [&] {
             // After the insertion the wanted day stands at index 9 as well as at the end. The log
             // has grown from 40 records to 41, so a reader that went by length alone would take
             // this for an append and miss the early one.
             std::vector<TSessionRec> other = With(RisingDays(), 8, next.Day);
             other.insert(other.begin(), kFirst);
             dir.Write("Data.data", Bytes(other));
         },
         41},
        {"cut short",
         [&] {
             dir.Write("Data.data", Bytes({kFirst, kSecond}));
         },
         2},
    };
    // The steps build on each other: each changes the log the step before left, and the reader
    // carries over what it learnt. Their order matters.
    for (const Step& step : steps) {
        step.change();
        ExpectReadFrom(lastDay, step.most, step.name);
    }
}

}  // namespace
}  // namespace orvetto
