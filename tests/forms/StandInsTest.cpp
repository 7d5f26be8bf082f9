// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/PresetBoxes.h"
#include "support/RecordingOpener.h"

namespace orvetto {
namespace {

// A rig inside another, as a helper that brings its own boxes does inside a test that has some:
// when the inner one goes, the outer one answers again, and after both the real ones are back.
TEST(StandIns, NestedBoxesLeaveTheOuterOnesInPlace) {
    MessageBoxes* const real = &Boxes();
    {
        test::PresetBoxes outer;
        {
            test::PresetBoxes inner;
            inner.answers = {true};
            EXPECT_TRUE(Boxes().Confirm(nullptr, "inner"));
            EXPECT_EQ(inner.confirms, std::vector<QString>{"inner"});
        }
        EXPECT_EQ(&Boxes(), &outer);
        outer.answers = {true};
        EXPECT_TRUE(Boxes().Confirm(nullptr, "outer"));
        Boxes().Error(nullptr, "error");
        EXPECT_EQ(outer.confirms, std::vector<QString>{"outer"});
        EXPECT_EQ(outer.errors, std::vector<QString>{"error"});
    }
    EXPECT_EQ(&Boxes(), real);
}

TEST(StandIns, NestedOpenersLeaveTheOuterOneInPlace) {
    DesktopOpener* const real = &Opener();
    {
        test::RecordingOpener outer;
        {
            test::RecordingOpener inner;
            Opener().OpenAddress("https://inner.example/", ShowState::Normal);
            EXPECT_EQ(inner.opened.size(), 1u);
        }
        EXPECT_EQ(&Opener(), &outer);
        Opener().OpenFile("/outer/help", ShowState::Maximized);
        ASSERT_EQ(outer.opened.size(), 1u);
        EXPECT_EQ(outer.opened[0].target, "/outer/help");
        EXPECT_TRUE(outer.opened[0].file);
    }
    EXPECT_EQ(&Opener(), real);
}

}  // namespace
}  // namespace orvetto
