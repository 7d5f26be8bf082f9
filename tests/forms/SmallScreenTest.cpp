// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at twice the scale on a screen whose free area is lower than the window: a
// 1280 × 800 screen below a top bar of 32 points, 64 pixels at that scale, as GNOME has it. The
// offscreen screen is made that free area itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>

#include "support/CoreFixture.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/SteppedTimers.h"
#include "support/TempDir.h"
#include "ui/TForm2.h"

namespace orvetto {
namespace {

class SmallScreenTest : public ::testing::Test {
protected:
    // The core and the window are members, already built when this body runs. The stored option
    // and XDG_CONFIG_HOME are thus in place for show(), not for their construction.
    SmallScreenTest() {
        test::StoreOptions(dir, [](TOptionRec& o) { o.ShowOnStart = true; });
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        // A fixed answer keeps the result independent of whether the desktop running the test has
        // a tray.
        window.SetTrayAvailability([] { return true; });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        area = window.screen()->availableGeometry();
        // In points, not pixels: the 736 pixels set in main, divided by the scale of 2, give 368.
        EXPECT_EQ(area.height(), 368) << "the screen is not the one this test makes";
    }

    // The order of these members is needed: the core is made from dir and clock, and the window
    // from the core and ticks, so each is built after what it uses and destroyed before it.
    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(12, 0, 0)};
    test::SteppedTimers ticks;
    const std::unique_ptr<AppCore> core =
        test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
    TForm2 window{*core, ticks.Factory()};
    QRect area;
};

TEST_F(SmallScreenTest, TheMainWindowStaysInsideTheFreeArea) {
    EXPECT_TRUE(area.contains(window.frameGeometry())) << "the window sticks out of the area";
    EXPECT_EQ(window.height(), area.height());
    const QWidget* client = window.Client();
    const auto* statusLine = client->findChild<QLabel*>("StatusBar");
    ASSERT_NE(statusLine, nullptr);
    // QRect::bottom() is the last row inside the rectangle, so in a client 368 high a line that
    // ends flush has bottom 367.
    EXPECT_EQ(statusLine->geometry().bottom(), client->height() - 1) << "the status line is cut";
    const auto* totals = client->findChild<QWidget*>("Result");
    const auto* table = client->findChild<QTableWidget*>("Table");
    // Adding 1 to bottom() gives the first row below, so equality means neither a gap nor an
    // overlap; the next check does the same for the table above.
    EXPECT_EQ(totals->geometry().bottom() + 1, statusLine->geometry().top());
    EXPECT_EQ(table->geometry().bottom() + 1, totals->geometry().top());
}

// Opened from the tray, the main window hidden.
TEST_F(SmallScreenTest, TheStatisticsWindowLiesInsideTheFreeArea) {
    window.hide();
    window.findChild<QMenu*>("PopupMenu1")->findChild<QAction*>("N22")->trigger();
    QWidget* statistics = nullptr;
    // The list holds hidden top-level widgets too, so finding the window does not prove it is
    // shown; the wait below does that.
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        statistics = shown->objectName() == "Statistika" ? shown : statistics;
    }
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
    EXPECT_TRUE(area.contains(statistics->frameGeometry())) << "the window sticks out of the area";
}

}  // namespace
}  // namespace orvetto

int main(int argc, char* argv[]) {
    // Lives until main returns, as the file is removed when this object is destroyed.
    QTemporaryFile screens;
    screens.open();
    screens.write(R"({"screens": [{"name": "free-area", "x": 0, "y": 0, "width": 1280,
                      "height": 736, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // The platform plugin opens the file by its name, so text still in this object's buffer would
    // be missed.
    screens.flush();
    // Both variables must be set before the QApplication is made, which reads them while it
    // starts.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toUtf8());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    // One application serves both tests, so closing the last window of one must not make it quit
    // before the next.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
