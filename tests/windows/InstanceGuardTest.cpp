// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "windows/ChildProcess.h"
#include "windows/ProgramPaths.h"

namespace orvetto {
namespace {

// Copies of the program, each in a process of its own, meeting at the named event.
std::wstring Holder() {
    return test::ProgramFolder() + L"guard_holder.exe";
}

// Two rounds, because a refused copy that ends must not free the guard: the second round would
// answer "held" if the first had released it.
TEST(InstanceGuardTest, ASecondCopyIsRefusedWhileTheFirstRuns) {
    test::ChildProcess first(Holder());
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.Line(), "held");
    for (int copy = 0; copy < 2; ++copy) {
        test::ChildProcess second(Holder());
        EXPECT_EQ(second.Line(), "refused");
        EXPECT_TRUE(second.Ended());
    }
    // The end of its input lets the holder leave its read loop and exit by itself, destroying the
    // guard on the way.
    first.CloseInput();
    ASSERT_TRUE(first.Ended());
    test::ChildProcess next(Holder());
    EXPECT_EQ(next.Line(), "held");  // right after the only copy has ended
}

TEST(InstanceGuardTest, OfTwentyStartedAtOneMomentExactlyOneRuns) {
    std::vector<std::unique_ptr<test::ChildProcess>> copies;
    for (int copy = 0; copy < 20; ++copy) {
        copies.push_back(std::make_unique<test::ChildProcess>(Holder(), true));
        ASSERT_TRUE(copies.back()->Started());
    }
    // None is resumed until all twenty exist, so the time taken to create them does not spread out
    // their attempts.
    for (auto& copy : copies) {
        copy->Resume();
    }
    std::vector<std::string> answers;
    // `copies` keeps the winner's input open while the others answer; if it ended early, a later
    // copy could be "held" too.
    for (auto& copy : copies) {
        answers.push_back(copy->Line());
    }
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "held"), 1);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "refused"), 19);
}

TEST(InstanceGuardTest, AKilledCopyLeavesTheGuardFree) {
    test::ChildProcess killed(Holder());
    ASSERT_EQ(killed.Line(), "held");
    // A killed process runs no destructors, so the guard has to come free without the holder's
    // help.
    killed.Kill();
    test::ChildProcess next(Holder());
    EXPECT_EQ(next.Line(), "held");
}

}  // namespace
}  // namespace orvetto
