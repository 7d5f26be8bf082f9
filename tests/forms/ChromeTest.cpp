// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "support/PresetBoxes.h"
#include "ui/BevelPanel.h"
#include "ui/ChromeWindow.h"
#include "ui/ErrorReport.h"
#include "ui/ScrollCaption.h"

namespace orvetto {
namespace {

// Covers the window's own decorations and its error boxes: the running caption text, the full stop
// and queueing of error messages, and the drag strip and close button of a real ChromeWindow. The
// text tests are plain calls. The error tests replace the boxes with PresetBoxes, whose whileOpen
// hook reports further failures while one is open. The window tests send mouse events to a shown
// window and watch its signal, bevel and visibility.
TEST(MovingCaption, RunsTheTextAfterItsFirstCharacterInACycle) {
    struct Case {
        std::u32string start;
        std::vector<std::u32string> captions;
    };
    // A step drops the first character and appends the new first one: "abcd" becomes "bcdb", then
    // "cdbc", so "a" is seen only once and the rest repeats after three steps. The caption is
    // three blanks and at most 20 characters of the text; empty and single-character texts stay as
    // they are.
    const Case cases[] = {
        {U"abcd", {U"   abcd", U"   bcdb", U"   cdbc", U"   dbcd", U"   bcdb"}},
        {U"", {U"   ", U"   "}},
        {U"z", {U"   z", U"   z", U"   z"}},
        {U"abcdefghijklmnopqrst",
         {U"   abcdefghijklmnopqrst", U"   bcdefghijklmnopqrstb", U"   cdefghijklmnopqrstbc"}},
        {U"abcdefghijklmnopqrstuv", {U"   abcdefghijklmnopqrst", U"   bcdefghijklmnopqrstu"}},
    };
    for (const Case& c : cases) {
        std::u32string text = c.start;
        for (const std::u32string& expected : c.captions) {
            EXPECT_EQ(MovingCaption(text), expected);
            AdvanceScrollText(text);
        }
    }
}

// The last character decides: "l", "5" and Cyrillic letters sort after the full stop and get one,
// "!" sorts before it and does not. An empty message stays empty.
TEST(ErrorBoxText, AddsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(ErrorBoxText("Disk full"), "Disk full.");
    EXPECT_EQ(ErrorBoxText("I/O error 5"), "I/O error 5.");
    EXPECT_EQ(ErrorBoxText("Нет места"), "Нет места.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Why!"), "Why!");
    EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(ErrorReport, KeepsOneBoxOpenAtATime) {
    test::PresetBoxes boxes;
    // The count runs on across tests in the same process, so only its growth is compared.
    const int before = ErrorsNotShown();
    boxes.whileOpen = [] {
        ReportError(nullptr, "Disk full");  // the next tick fails while the box is open
        ReportError(nullptr, "Disk full");
    };
    ReportError(nullptr, "Disk full");
    EXPECT_EQ(boxes.errors, std::vector<QString>{"Disk full."});
    EXPECT_EQ(ErrorsNotShown() - before, 2);

    // Otherwise the hook would run again and report "Disk full" during the next box.
    boxes.whileOpen = nullptr;
    ReportError(nullptr, "File not found");  // after it closed, the next failure shows again
    EXPECT_EQ(boxes.errors.back(), "File not found.");
}

// Other failures while the box is open, the warnings of a start beside a failing read say, are
// not lost: each follows once, in the order they came; their repeats are not.
TEST(ErrorReport, OtherFailuresFollowOnceTheBoxCloses) {
    test::PresetBoxes boxes;
    const int before = ErrorsNotShown();
    int opened = 0;
    boxes.whileOpen = [&opened] {
        // The hook runs for the boxes that follow as well; without this they would report the same
        // failures again.
        if (++opened > 1) {
            return;
        }
        ReportError(nullptr, "Data.data is a link of another user and is not followed");
        ReportError(nullptr, "Disk full");
        ReportError(nullptr, "Disk full");
        ReportError(nullptr, "File not found");
    };
    ReportError(nullptr, "Data.data is a link of another user and is not followed");
    EXPECT_EQ(boxes.errors,
              (std::vector<QString>{"Data.data is a link of another user and is not followed.",
                                    "Disk full.", "File not found."}));
    // The two not shown are the repeat of the open box's own message and the second "Disk full".
    EXPECT_EQ(ErrorsNotShown() - before, 2);
}

class ChromeTest : public ::testing::Test {
protected:
    // Waits until the window is really on the display before a test sends it mouse events. EXPECT
    // is used because ASSERT returns from the function, which a constructor does not allow.
    ChromeTest() {
        window.move(40, 30);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The last number is where the close button starts, as the geometry test confirms.
    ChromeWindow window{"Window", {200, 100}, "   Caption", 186};
};

TEST_F(ChromeTest, DragZoneEndsSixteenPixelsBelowTheOuterTopEdge) {
    QSignalSpy moves(&window, &ChromeWindow::moveStarted);
    // Row 16 is the last that drags, tried near both ends and in the middle; each drag signals
    // once. Row 17 and the right button then leave the count at 3.
    for (int x : {0, 100, 201}) {
        QTest::mousePress(&window, Qt::LeftButton, {}, {x, 16});
        QTest::mouseMove(&window, {x + 5, 20});
        QTest::mouseRelease(&window, Qt::LeftButton, {}, {x + 5, 20});
    }
    EXPECT_EQ(moves.count(), 3);
    QTest::mousePress(&window, Qt::LeftButton, {}, {100, 17});
    QTest::mouseMove(&window, {105, 20});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {105, 20});
    QTest::mousePress(&window, Qt::RightButton, {}, {100, 5});
    QTest::mouseMove(&window, {105, 8});
    QTest::mouseRelease(&window, Qt::RightButton, {}, {105, 8});
    EXPECT_EQ(moves.count(), 3);
}

// A click is not a drag: the window manager takes the window only on a motion with the left
// button held after the press, never on the press alone nor on a motion after the release.
TEST_F(ChromeTest, AClickOnTheCaptionStripMovesNothing) {
    QSignalSpy moves(&window, &ChromeWindow::moveStarted);
    QTest::mousePress(&window, Qt::LeftButton, {}, {100, 5});
    EXPECT_EQ(moves.count(), 0);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {100, 5});
    QTest::mouseMove(&window, {140, 40});
    EXPECT_EQ(moves.count(), 0);
    EXPECT_FALSE(window.MovedByWindowManager());
}

TEST_F(ChromeTest, CloseButtonActsOnTheLeftReleaseOnly) {
    ButtonPanel* zakr = window.CloseButton();
    EXPECT_EQ(zakr->BevelState(), Bevel::Raised);
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(zakr, other, {}, {5, 5});
        EXPECT_EQ(zakr->BevelState(), Bevel::Raised);
        QTest::mouseRelease(zakr, other, {}, {5, 5});
        EXPECT_TRUE(window.isVisible());
    }
    QTest::mousePress(zakr, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(zakr->BevelState(), Bevel::Lowered);
    EXPECT_TRUE(window.isVisible());
    // Leaving the panel before the release does not cancel: the window closes all the same.
    QTest::mouseRelease(zakr, Qt::LeftButton, {}, {-60, 80});  // released far off the panel
    EXPECT_EQ(zakr->BevelState(), Bevel::Raised);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ChromeTest, HasNoSystemTitleBarAndKeepsItsClientSize) {
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.Client()->size(), QSize(200, 100));
    EXPECT_EQ(window.Caption()->geometry(), QRect(0, 0, 200, 16));
    // 186 + 12 = 198 and 2 + 12 = 14 leave two pixels to the right of the button and below it
    // within the strip of 200 by 16.
    EXPECT_EQ(window.CloseButton()->geometry(), QRect(186, 2, 12, 12));
}

}  // namespace
}  // namespace orvetto
