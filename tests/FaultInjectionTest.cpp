// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "base/IoError.h"
#include "log/DayView.h"
#include "log/SessionFiles.h"
#include "options/SchemeList.h"
#include "options/TOption.h"
#include "support/FailingFileSystem.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Records;
using test::Session;

// Breaks each storing operation at one file-system call after another and checks that the stored
// data survives. Every entry of kProtocols meets every fault in kKinds: TryEveryCall fills a new
// directory, runs the operation with the fault, judges the files it left and then repeats the
// operation on the real file system. The findings add up in an Outcome, which the test prints as a
// table and requires to be zero throughout. The constants at the top are the records that the logs
// and checkpoints are filled with.
const TSessionRec kFirst = Session(Day(2004, 1, 5), Hms(9, 0, 0), Hms(0, 30, 0));
const TSessionRec kSecond = Session(Day(2004, 1, 5), Hms(12, 0, 0), Hms(0, 40, 0));
const TSessionRec kThird = Session(Day(2004, 2, 1), Hms(8, 0, 0), Hms(1, 0, 0));
// The two checkpoints are the same session one second apart, so a check can tell which version
// survived.
const TSessionRec kOldCheckpoint = Session(Day(2004, 2, 2), Hms(8, 0, 0), Hms(0, 0, 5));
const TSessionRec kNewCheckpoint = Session(Day(2004, 2, 2), Hms(8, 0, 0), Hms(0, 0, 6));

// Findings add up here over many runs. Unreadable also covers files that read well but hold
// neither the old nor the new state.
struct Outcome {
    int lost = 0;
    int doubled = 0;
    int unreadable = 0;
};

// Compares a log with the records it must hold, each exactly once.
void CountAgainst(const std::vector<TSessionRec>& log, const std::vector<TSessionRec>& expected,
                  Outcome& outcome) {
    for (const TSessionRec& record : expected) {
        auto times = std::count(log.begin(), log.end(), record);
        outcome.lost += times == 0 ? 1 : 0;
        // A record found three times counts as two doubled. Records in the log that are not
        // expected go unnoticed here, so the callers check for those themselves.
        outcome.doubled += times > 1 ? static_cast<int>(times - 1) : 0;
    }
}

// What the next start does with the files as they are: fold a waiting checkpoint, read the log.
std::vector<TSessionRec> NextStartsLog(const test::TempDir& dir) {
    // Works on the real file system, as the fault is over by then. It changes the directory by
    // folding the checkpoint in, so a check that wants the files as the fault left them must read
    // them first.
    SessionFiles files(SystemFileSystem(), dir.Dir());
    DayView view;
    view.picked = kFirst.Day;
    LoadDayTable(files, true, view);
    return Records(dir.Read("Data.data"));
}

// One storing operation with its starting files and its verdict. Its run is called twice on the
// same directory, first with the fault and then without, so it must also work on whatever the
// first call and the check left behind. The temporary file must be gone after the second.
struct Protocol {
    const char* name;
    std::function<void(const test::TempDir&)> setup;
    std::function<void(FileSystem&, const std::string& directory)> run;
    std::function<void(const test::TempDir&, Outcome&)> check;
    const char* temporaryFile;
};

const Protocol kProtocols[] = {
    {"write the checkpoint",
     [](const test::TempDir& dir) {
         dir.Write("Data.data", Bytes({kFirst}));
         dir.Write("Process", Bytes({kOldCheckpoint}));
     },
     [](FileSystem& fs, const std::string& d) {
         SessionFiles(fs, d).WriteCheckpoint(kNewCheckpoint);
     },
     [](const test::TempDir& dir, Outcome& outcome) {
         std::vector<TSessionRec> checkpoint = Records(dir.Read("Process"));
         // The size is compared first, since checkpoint[0] may only be read when there is a whole
         // record.
         bool whole = dir.Read("Process").size() == kSessionRecSize &&
                      (checkpoint[0] == kOldCheckpoint || checkpoint[0] == kNewCheckpoint);
         outcome.unreadable += whole ? 0 : 1;
         std::vector<TSessionRec> log = NextStartsLog(dir);
         CountAgainst(log, {kFirst}, outcome);
         // Either version stands for the session. None in the log means it was lost, and both
         // together mean it was counted twice.
         auto sessions = std::count(log.begin(), log.end(), kOldCheckpoint) +
                         std::count(log.begin(), log.end(), kNewCheckpoint);
         outcome.lost += sessions == 0 ? 1 : 0;
         outcome.doubled += sessions > 1 ? 1 : 0;
     },
     "Process.tmp"},
    {"take the checkpoint into the log",
     [](const test::TempDir& dir) {
         dir.Write("Data.data", Bytes({kFirst, kSecond}));
         dir.Write("Process", Bytes({kNewCheckpoint}));
     },
     [](FileSystem& fs, const std::string& d) { SessionFiles(fs, d).TakeCheckpoint(); },
     [](const test::TempDir& dir, Outcome& outcome) {
         std::vector<TSessionRec> log = NextStartsLog(dir);
         CountAgainst(log, {kFirst, kSecond, kNewCheckpoint}, outcome);
         // CountAgainst ignores order and extra records, so this adds that the log has exactly
         // three and that the earlier two kept their places.
         outcome.unreadable += log.size() == 3 && log[0] == kFirst && log[1] == kSecond ? 0 : 1;
     },
     "Process.tmp"},
    {"rewrite the log for a deletion",
     [](const test::TempDir& dir) {
         dir.Write("Data.data", Bytes({kFirst, kSecond, kThird}));
     },
     [](FileSystem& fs, const std::string& d) {
         // The function returns true for the records to keep, so kSecond is the one removed.
         SessionFiles(fs, d).RewriteLog([](const TSessionRec& r) { return !(r == kSecond); });
     },
     [](const test::TempDir& dir, Outcome& outcome) {
         std::vector<TSessionRec> log = Records(dir.Read("Data.data"));
         bool oldOrNew =
             log == std::vector{kFirst, kSecond, kThird} || log == std::vector{kFirst, kThird};
         outcome.unreadable += oldOrNew ? 0 : 1;
         // kSecond is left out of the expected records because it may rightly be there or not,
         // depending on whether the rewrite took effect.
         CountAgainst(NextStartsLog(dir), {kFirst, kThird}, outcome);
     },
     "DataCopy.data"},
    {"save the options",
     [](const test::TempDir& dir) {
         test::StoreOptions(dir, [](TOptionRec& o) { o.SaveInterval = 5; });
         dir.Write("Кирпич.color", test::SchemeFileBytes(kBrickScheme));
     },
     [](FileSystem& fs, const std::string& d) {
         TOption options(fs, d);
         options.SaveOptions({"Кирпич", true, true, true, true, true, "30"});
     },
     [](const test::TempDir& dir, Outcome& outcome) {
         std::vector<unsigned char> stored = dir.Read("Option.opt");
         bool whole = stored.size() == kOptionRecSize &&
                      (stored[26] == 5 || (stored[26] == 30 && stored[25] == 1));
         outcome.unreadable += whole ? 0 : 1;
         // Nothing is compared here: the check runs outside the try block of TryEveryCall, so an
         // error from loading fails the test.
         TOption(SystemFileSystem(), dir.Dir()).LoadOptions(kBrickScheme);
     },
     "Option.opt.tmp"},
    {"write the default scheme",
     [](const test::TempDir& dir) { test::StoreOptions(dir, [](TOptionRec&) {}); },
     [](FileSystem& fs, const std::string& d) {
         TOptionRec settings;
         ListSchemes(fs, d, settings, kBrickScheme);
     },
     [](const test::TempDir& dir, Outcome& outcome) {
         // A missing scheme file is allowed, because loading must then still arrive at the brick
         // colours, which is checked below.
         bool absentOrWhole = !dir.Exists("Кирпич.color") ||
                              dir.Read("Кирпич.color") == test::SchemeFileBytes(kBrickScheme);
         outcome.unreadable += absentOrWhole ? 0 : 1;
         TOption options(SystemFileSystem(), dir.Dir());
         options.LoadOptions(kBrickScheme);
         outcome.unreadable += options.SchemeColors == kBrickScheme ? 0 : 1;
     },
     "Кирпич.color.tmp"},
};

// A fault to inject. With crash set, the number and the two flags after it are not used; otherwise
// they go to FailFrom, and text is the message the IoError must carry.
struct FaultKind {
    const char* name;
    int errorNumber;
    bool persistent;
    bool opensOnly;
    bool crash;
    const char* text;
};

const FaultKind kKinds[] = {
    {"disk full, once", ENOSPC, false, false, false, "Disk full"},
    {"disk full, from then on", ENOSPC, true, false, false, "Disk full"},
    {"cannot open, once", EACCES, false, true, false, "File access denied"},
    {"cannot open, from then on", EACCES, true, true, false, "File access denied"},
    {"crash", 0, false, false, true, ""},
};

struct Tally {
    int runs = 0;
    Outcome outcome;
};

// Runs the protocol with the fault at each call in turn until it completes untouched.
Tally TryEveryCall(const Protocol& protocol, const FaultKind& kind) {
    Tally tally;
    // Has no upper limit and ends with the first run the fault did not reach. If an operation
    // makes six calls and the fault can strike at each, calls 1 to 6 are judged, the seventh run
    // ends the loop, and runs is 6.
    for (int call = 1;; ++call) {
        test::TempDir dir;
        protocol.setup(dir);
        test::FailingFileSystem faulty;
        if (kind.crash) {
            faulty.CrashAt(call);
        } else {
            faulty.FailFrom(call, kind.errorNumber, kind.persistent, kind.opensOnly);
        }
        SCOPED_TRACE(::testing::Message() << protocol.name << ", " << kind.name << " at " << call);
        try {
            protocol.run(faulty, dir.Dir());
        } catch (const IoError& error) {
            // For a crash the expected text is empty, so an IoError with a message in its place is
            // reported.
            EXPECT_STREQ(error.what(), kind.text);
        } catch (const test::SimulatedCrash&) {
        }
        if (!faulty.Failed()) {
            break;
        }
        ++tally.runs;
        // Must come before the repeated run, which would overwrite the traces of the fault.
        protocol.check(dir, tally.outcome);
        protocol.run(SystemFileSystem(), dir.Dir());
        EXPECT_FALSE(dir.Exists(protocol.temporaryFile)) << "left after a later success";
    }
    return tally;
}

TEST(FaultInjection, NoFailureOrCrashAtAnyStepLosesOrDoublesWhatWasStored) {
    Outcome total;
    int runs = 0;
    std::printf("\n%-34s %-26s %6s %5s %8s %11s\n", "protocol", "fault", "points", "lost",
                "doubled", "unreadable");
    for (const Protocol& protocol : kProtocols) {
        for (const FaultKind& kind : kKinds) {
            Tally tally = TryEveryCall(protocol, kind);
            std::printf("%-34s %-26s %6d %5d %8d %11d\n", protocol.name, kind.name, tally.runs,
                        tally.outcome.lost, tally.outcome.doubled, tally.outcome.unreadable);
            // A fault that never struck would leave all counts at zero and prove nothing.
            EXPECT_GT(tally.runs, 0) << protocol.name << ", " << kind.name;
            runs += tally.runs;
            total.lost += tally.outcome.lost;
            total.doubled += tally.outcome.doubled;
            total.unreadable += tally.outcome.unreadable;
        }
    }
    // The width 61 is the 34 and 26 of the two columns above plus the space between them, so the
    // sums stand under their columns.
    std::printf("%-61s %6d %5d %8d %11d\n", "all", runs, total.lost, total.doubled,
                total.unreadable);
    EXPECT_EQ(total.lost, 0);
    EXPECT_EQ(total.doubled, 0);
    EXPECT_EQ(total.unreadable, 0);
}

}  // namespace
}  // namespace orvetto
