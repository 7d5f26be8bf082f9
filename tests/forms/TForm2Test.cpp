// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <array>
#include <filesystem>

#include "base/DateTimeText.h"
#include "options/IniFile.h"
#include "support/CoreFixture.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/PresetBoxes.h"
#include "support/SteppedTimers.h"
#include "support/TempDir.h"
#include "ui/BevelPanel.h"
#include "ui/StatusNotifierItem.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"
#include "ui/TimerTicks.h"

namespace orvetto {
namespace {

const QString kQuitQuestion =
    "Если закрыть Orvetto, то он не сможет следить за подключением к интернету.\n"
    "Вы действительно хотите закрыть Orvetto?";

// A main window over a fresh folder, a fake probe and clock, and boxes with preset answers.
struct MainWindowRig {
    // Builds the window without showing it, so that a test can store options or write files before
    // it calls Start. trayAvailable is read through this at each query: a test can change it
    // halfway, and the rig must stay where it was built.
    MainWindowRig() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        auto probe = std::make_unique<test::FakeProbe>();
        probe_ = probe.get();
        core = test::MakeCore(dir.Dir(), std::move(probe), clock);
        form = std::make_unique<TForm2>(*core, ticks.Factory());
        core->UseTicks(ticks.Make("MainTimer"));
        form->SetTrayAvailability([this] { return trayAvailable; });
        form1 = &form->SettingsDialog();
        form3 = &form->AboutBox();
    }
    // The start, as the program's: the window shown and painted, unless it starts in the tray.
    void Start() {
        // The window is waited for only if the start shows it; one kept in the tray is never
        // exposed, and the wait would run out. A failed ASSERT leaves Start alone, not the test
        // that called it.
        form->ShowAtStart();
        if (form->isVisible()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        QCoreApplication::processEvents();  // what the start leaves for the event loop
    }
    void Store(const std::function<void(TOptionRec&)>& edit) const {
        // Edits the options in the folder, not in the running program. They are taken up at the
        // start or at the next show, so a test that stores later hides the window first and shows
        // it again.
        test::StoreOptions(dir, edit);
    }
    template <typename T>
    T* Find(const char* name) const {
        return form->findChild<T*>(name);
    }

    bool trayAvailable = true;
    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    test::FakeProbe* probe_ = nullptr;
    test::PresetBoxes boxes;
    test::SteppedTimers ticks;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form;
    TForm1* form1 = nullptr;
    TForm3* form3 = nullptr;
};

// Inherits the rig, so that the tests can name form, boxes and ticks directly. Tests that need one
// start per case, or an ini file of their own, make a separate MainWindowRig beside it.
class TForm2Test : public ::testing::Test, protected MainWindowRig {};

TEST_F(TForm2Test, StartStaysInTheTrayUnlessShownOnStart) {
    Start();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->TrayIcon()->isVisible());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->isVisible());  // only the start stays in the tray
}

TEST_F(TForm2Test, ShownOnStartStaysShown) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    EXPECT_TRUE(form->isVisible());
    form->hide();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(TForm2Test, QuittingAsksFirstAndOnlyYesEndsTheProgram) {
    struct Case {
        bool confirm;
        std::deque<bool> answers;
        bool closes;
        std::size_t questions;
    };
    // confirm turns the question on and answers holds what the box gives back; closes and
    // questions are what must follow. With the question off no answer is needed and quitting goes
    // straight through.
    const Case cases[] = {
        {true, {true}, true, 1},
        {true, {false}, false, 1},
        {true, {}, false, 1},  // the box closed without an answer
        {false, {}, true, 0},
    };
    for (const Case& c : cases) {
        // A new rig for each case, since the case before may have ended with its window and tray
        // icon gone.
        MainWindowRig fresh;
        fresh.Store([&](TOptionRec& o) {
            o.ConfirmActions = c.confirm;
            o.ShowOnStart = true;
        });
        fresh.Start();
        fresh.boxes.answers = c.answers;
        fresh.Find<QMenu>("PopupMenu1")->findChild<QAction*>("N31")->trigger();
        EXPECT_EQ(fresh.boxes.confirms.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(fresh.boxes.confirms[0], kQuitQuestion);
        }
        EXPECT_EQ(fresh.form->isVisible(), !c.closes);
        EXPECT_EQ(fresh.form->TrayIcon()->isVisible(), !c.closes);
    }
}

TEST_F(TForm2Test, QuittingWhileConnectedCheckpointsEverySecondCounted) {
    Store([](TOptionRec& o) {
        o.ConfirmActions = false;
        o.ShowOnStart = true;
        o.SaveInterval = 60;
    });
    Start();
    probe_->Set(1);
    // The save interval of 60 seconds keeps the periodic checkpoint away. The first tick starts
    // the session at 0:00:00 and the fourteen after it add 14 * 0.5 = 7 seconds, so the file
    // Process can come only from quitting and must hold 0:00:07.
    for (int tick = 0; tick < 15; ++tick) {
        clock.AdvanceMilliseconds(500);
        ticks["MainTimer"].Step();
    }
    ASSERT_FALSE(dir.Exists("Process"));
    Find<QMenu>("PopupMenu1")->findChild<QAction*>("N31")->trigger();
    EXPECT_FALSE(form->isVisible());
    std::vector<TSessionRec> checkpoint = test::Records(dir.Read("Process"));
    ASSERT_EQ(checkpoint.size(), 1u);
    EXPECT_EQ(TimeText(checkpoint[0].Duration), "0:00:07");
}

TEST_F(TForm2Test, CloseButtonOnlyHidesAndNeverAsks) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.confirms.empty());
    EXPECT_TRUE(form->TrayIcon()->isVisible());
}

TEST_F(TForm2Test, TrayDoubleClickShowsTheWindowAndClosesTheDialogs) {
    Start();
    form1->show();
    form3->show();
    // The single click goes first and must change nothing, which proves that the double click does
    // the work.
    form->TrayIconActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form1->isVisible());
    form->TrayIconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form1->isVisible());
    EXPECT_FALSE(form3->isVisible());
}

TEST_F(TForm2Test, TrayContextClosesTheSettingsAndOpensThePopup) {
    Start();
    form1->show();
    form3->show();
    form->TrayIconActivated(QSystemTrayIcon::Context);
    auto* popup = Find<QMenu>("PopupMenu1");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(form1->isVisible());
    // The context click closes the settings alone; form3 stays open, unlike after a double click.
    EXPECT_TRUE(form3->isVisible());
    EXPECT_EQ(popup->defaultAction()->objectName(), "N21");
    QStringList texts;
    for (QAction* action : popup->actions()) {
        texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"Открыть Orvetto", "Статистика", "Справка", "Выход"}));
    popup->hide();
}

// With no tray the window is the only way in: it stays shown at start, the close panel
// minimises it, the File menu's "Выход" ends the program after the question, and a later copy's
// request brings it to the front. Once a tray is there, the usual behaviour returns.
TEST_F(TForm2Test, WithoutATrayTheWindowStaysReachable) {
    trayAvailable = false;
    Start();
    EXPECT_TRUE(form->isVisible());

    QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(boxes.confirms.empty());

    // The answer tells what became of the request: Shown when the window was brought back, InTray
    // when there is a tray and the window is left as it is, whether it is visible or hidden.
    EXPECT_EQ(form->ShowForLaterCopy(), RunningCopyAnswer::Shown);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());

    // Takes effect without a new start, because the window asks for the tray again each time it
    // matters.
    trayAvailable = true;
    EXPECT_EQ(form->ShowForLaterCopy(), RunningCopyAnswer::InTray);
    QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->ShowForLaterCopy(), RunningCopyAnswer::InTray);
    EXPECT_FALSE(form->isVisible());  // a copy with a tray is left alone
}

TEST_F(TForm2Test, QuitQuestionIsAskedOnceAtATime) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    QAction* exit = Find<QMenu>("PopupMenu1")->findChild<QAction*>("N31");
    // One answer is ready, a No, so the window must stay. If the second trigger got as far as the
    // box, it would leave a second entry in confirms.
    boxes.answers = {false};
    boxes.whileOpen = [&] {
        boxes.whileOpen = nullptr;
        exit->trigger();  // the tray menu stays live while the question is open
    };
    exit->trigger();
    EXPECT_EQ(boxes.confirms.size(), 1U);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(TForm2Test, WindowIsCentredFirstAndComesBackWhereItWasLeft) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    const QRect screen = form->screen()->availableGeometry();
    // Two pixels are allowed for the halving of odd widths and heights.
    EXPECT_LE((form->geometry().center() - screen.center()).manhattanLength(), 2);
    form->move(40, 30);
    form->hide();
    form->TrayIconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(form->pos(), QPoint(40, 30));
}

TEST_F(TForm2Test, MovingCaptionStartsAgainOnEveryShowAndStopsWhenOff) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    auto* capt = form->Caption();
    ticks.Run("Timer1", 1100);
    EXPECT_TRUE(capt->text().startsWith("   "));
    EXPECT_NE(capt->text(), "   Orvetto");

    // The option is stored while the window is hidden, since the show that follows reads the
    // options again. With the option off, the timer itself must have stopped and the caption must
    // be back at its plain text.
    form->hide();
    Store([](TOptionRec& o) {
        o.ShowOnStart = true;
        o.MovingCaption = false;
    });
    form->show();
    ticks.Run("Timer1", 600);
    EXPECT_FALSE(ticks["Timer1"].Running());
    EXPECT_EQ(capt->text(), "   Orvetto");
}

TEST_F(TForm2Test, HiddenStatusBarLeavesTheBottomToTheTotals) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    auto* result = Find<QWidget>("Result");
    auto* table = Find<QWidget>("Table");
    // The parts stack without a gap: 322 + 33 = 355, and 355 + 17 = 372, the height of the client
    // area. Without the 17 pixels of the status bar the totals move down to 339 and the table
    // grows by the same 17.
    EXPECT_EQ(result->geometry(), QRect(0, 322, 267, 33));
    EXPECT_EQ(Find<QWidget>("StatusBar")->geometry(), QRect(0, 355, 267, 17));
    const int tableHeight = table->height();

    form->hide();
    Store([](TOptionRec& o) {
        o.ShowOnStart = true;
        o.ShowStatusBar = false;
    });
    form->show();
    EXPECT_FALSE(Find<QWidget>("StatusBar")->isVisible());
    EXPECT_EQ(result->geometry(), QRect(0, 339, 267, 33));
    EXPECT_EQ(table->height(), tableHeight + 17);
}

// The tray's icon has one text, the title and the status under it; the status notifier item has
// its text apart from the title "Orvetto", and the running time alone as the label beside it.
TEST_F(TForm2Test, TrayToolTipShowsTheRunningTimeWhileConnected) {
    auto tick = [&] {
        clock.AdvanceMilliseconds(500);
        ticks["MainTimer"].Step();
    };
    const StatusNotifierItem& item = form->NotifierItem();
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto");
    EXPECT_EQ(item.ToolTipText(), "");
    probe_->Set(1);
    tick();
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto\nПодключено в течении 0:00:00");
    // 754 seconds are 12 minutes and 34 seconds, which at two ticks a second takes 1508 ticks. The
    // tick before them only started the session at 0:00:00 and adds nothing.
    for (int i = 0; i < 2 * 754; ++i) {
        tick();
    }
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto\nПодключено в течении 0:12:34");
    EXPECT_EQ(Find<QLabel>("StatusBar")->text(), "  Подключено в течении 0:12:34");
    EXPECT_EQ(item.ToolTipText(), "Подключено в течении 0:12:34");
    EXPECT_EQ(item.Label(), "0:12:34");
    probe_->Set(2);
    // One tick is enough to take the running time out of the tooltip, the item's text and the
    // label.
    tick();
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto");
    EXPECT_EQ(item.ToolTipText(), "");
    EXPECT_EQ(item.Label(), "");
}

// A tick that fails is shown as the error box once it is over; the window shows the tick all the
// same, and the next tick runs as any other.
TEST_F(TForm2Test, AFailingTickIsShownAfterItAndTheTicksGoOn) {
    Store([](TOptionRec& o) {
        o.ShowOnStart = true;
        o.SaveInterval = 1;
    });
    Start();
    // A directory that bears the checkpoint's name makes the write fail on the second tick, when
    // the session shows its first second and the interval of 1 is reached.
    std::filesystem::create_directory(dir.File("Process"));  // no checkpoint can be written
    probe_->Set(1);
    for (int tick = 0; tick < 2; ++tick) {
        clock.AdvanceMilliseconds(500);
        ticks["MainTimer"].Step();
    }
    EXPECT_TRUE(boxes.errors.empty());  // not inside the tick
    EXPECT_EQ(Find<QLabel>("StatusBar")->text(), "  Подключено в течении 0:00:01");
    // The box opens from the event loop, which QTRY_COMPARE runs while it waits; the ticks above
    // were stepped without it.
    QTRY_COMPARE(boxes.errors.size(), std::size_t{1});
    EXPECT_EQ(boxes.errors[0], "File access denied.");

    std::filesystem::remove(dir.File("Process"));
    // With the directory gone, the very next tick writes the checkpoint; the failure before it has
    // not switched the saving off.
    clock.AdvanceMilliseconds(500);
    ticks["MainTimer"].Step();
    EXPECT_EQ(TimeText(test::Records(dir.Read("Process")).at(0).Duration), "0:00:01");
    EXPECT_EQ(Find<QLabel>("StatusBar")->text(), "  Подключено в течении 0:00:01");
}

// Orvetto.ini turns the label off; a value it cannot read keeps the label and is told once.
TEST_F(TForm2Test, OrvettoIniTurnsTheRunningTimeLabelOff) {
    const struct {
        const char* value;
        const char* label;
        bool told;
    } cases[] = {{"false", "", false},
                 {"0", "", false},
                 {"true", "0:00:01", false},
                 {"sometimes", "0:00:01", true}};
    for (const auto& c : cases) {
        MainWindowRig rig;
        rig.dir.WriteText(kIniFileName, std::string("[Tray]\nShowRunningTime=") + c.value + "\n");
        std::string told;
        // ApplyOptions tells of the unreadable value by throwing. Both rounds add to one string,
        // so a message repeated in the second round would double the text and fail the comparison.
        for (int round = 0; round < 2; ++round) {
            try {
                rig.core->ApplyOptions([](const std::string& line) { return line; });
            } catch (const std::runtime_error& error) {
                told += error.what();
            }
        }
        EXPECT_EQ(told, c.told ? "Orvetto.ini: значение [Tray] ShowRunningTime=sometimes не "
                                 "прочитано, взято true"
                               : "")
            << c.value;
        rig.probe_->Set(1);
        for (int i = 0; i < 3; ++i) {
            rig.clock.AdvanceMilliseconds(500);
            rig.ticks["MainTimer"].Step();
        }
        // The setting concerns the label alone: the tooltip keeps the running time in all four
        // cases.
        EXPECT_EQ(rig.form->NotifierItem().Label(), c.label) << c.value;
        EXPECT_EQ(rig.form->NotifierItem().ToolTipText(), "Подключено в течении 0:00:01")
            << c.value;
    }
}

// With an allowance, the tooltip and the label tell what is left of it, connected or not, and
// by how much it is exceeded once it is.
TEST_F(TForm2Test, TheTooltipAndTheLabelTellWhatIsLeftOfTheAllowance) {
    MainWindowRig rig;
    // The correction counts as time used: 1:00:00 less 0:59:58 leaves 0:00:02. The file is written
    // after the core was made, so ApplyOptions must be called to bring it in. The seven ticks
    // further down run a session to 0:00:03, in all 1:00:01, one second over the allowance.
    rig.dir.WriteText(kIniFileName, "[Plan]\nAllowance=1:00\nCorrection=0:59:58\n");
    rig.core->ApplyOptions([](const std::string& line) { return line; });
    rig.clock.AdvanceMilliseconds(500);
    rig.ticks["MainTimer"].Step();
    EXPECT_EQ(rig.form->NotifierItem().ToolTipText(), "Осталось 0:00:02");
    EXPECT_EQ(rig.form->NotifierItem().Label(), "Осталось 0:00:02");

    rig.probe_->Set(1);
    for (int i = 0; i < 7; ++i) {
        rig.clock.AdvanceMilliseconds(500);
        rig.ticks["MainTimer"].Step();
    }
    EXPECT_EQ(rig.form->NotifierItem().ToolTipText(),
              "Подключено в течении 0:00:03\nПревышено на 0:00:01");
    EXPECT_EQ(rig.form->NotifierItem().Label(), "0:00:03 · Превышено на 0:00:01");
}

TEST_F(TForm2Test, ControlsCarryTheirNamesAndPlaces) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    // The tests find the controls by these object names; after a rename, findChild would give them
    // null.
    for (const char* name :
         {"Capt", "Zakr", "Svernut", "SisMenu", "MFile", "MEdit", "MInform", "Panel1", "DateTime",
          "Table", "Result", "Label1", "Label4", "StatusBar"}) {
        EXPECT_NE(Find<QWidget>(name), nullptr) << name;
    }
    EXPECT_EQ(form->Client()->size(), QSize(267, 372));
    EXPECT_EQ(Find<QWidget>("Zakr")->geometry(), QRect(253, 2, 12, 12));
    EXPECT_EQ(Find<QWidget>("Svernut")->geometry(), QRect(238, 2, 12, 12));
    EXPECT_EQ(Find<QWidget>("SisMenu")->geometry(), QRect(0, 16, 267, 19));
    EXPECT_EQ(Find<QWidget>("DateTime")->geometry(), QRect(112, 3, 150, 21));
    EXPECT_EQ(Find<QLabel>("StatusBar")->text(), "  Подключения нет");
}

TEST(TForm2Start, AnErrorAtStartIsShownWhileTheTrayAndTheTrackerRun) {
    test::TempDir dir;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    // A directory in place of the log makes reading it fail at the start. The probe is set before
    // the core gets it, so the first tick can begin a session in spite of that error.
    std::filesystem::create_directory(dir.File("Data.data"));  // a log that cannot be read
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    auto probe = std::make_unique<test::FakeProbe>();
    test::FakeProbe* link = probe.get();
    link->Set(1);
    test::PresetBoxes boxes;
    bool timerRan = false, trayShown = false;
    QString statusWhileOpen;
    // Runs while the error box is open. The window is looked up by its object name, as the
    // variable form is declared only further down, and what is seen goes into locals that are
    // checked after the box has closed.
    boxes.whileOpen = [&] {
        QWidget* form = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            form = window->objectName() == "Form2" ? window : form;
        }
        ASSERT_NE(form, nullptr);
        timerRan = form->findChild<QTimer*>("MainTimer")->isActive();
        auto* tray = form->findChild<QSystemTrayIcon*>("TrayIcon");
        trayShown = tray != nullptr && tray->isVisible();
        // The ticks go on while the box is open: the session counts its first seconds, the clock
        // keeping pace with the timer.
        auto* status = form->findChild<QLabel*>("StatusBar");
        QElapsedTimer open;
        open.start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // restart gives the milliseconds since the last poll and begins again from zero,
                // so the fake clock moves with real time while the real timer ticks. With a clock
                // standing still the session would stay at 0:00:00 and the wait would run out
                // after 10 seconds.
                clock.AdvanceMilliseconds(static_cast<int>(open.restart()));
                return status->text().startsWith("  Подключено в течении ") &&
                       status->text() != "  Подключено в течении 0:00:00";
            },
            10'000));
        statusWhileOpen = status->text();
    };
    const std::unique_ptr<AppCore> core = test::MakeCore(dir.Dir(), std::move(probe), clock);
    TForm2 form(*core);
    // The timer is made as a child of the window, so the window has to exist first. It runs by
    // itself, which the stepped ticks of the rig would not do while the box is open.
    core->UseTicks(CountingTicks(&form, "MainTimer"));
    EXPECT_TRUE(boxes.errors.empty());  // not inside the window's creation
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.errors.empty(); }));
    ASSERT_EQ(boxes.errors.size(), 1u);
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(trayShown);
    // The last digit is left open, so up to 0:00:09 passes: a slow machine may count more than one
    // second before the poll sees it. The next check rules out 0:00:00.
    EXPECT_TRUE(statusWhileOpen.startsWith("  Подключено в течении 0:00:0"))
        << statusWhileOpen.toStdString();
    EXPECT_NE(statusWhileOpen, "  Подключено в течении 0:00:00");
}

// Whether the outermost column and row of a panel's picture carry the colour of its lower right
// bevel, as far as the bevel goes along them.
bool BevelReachesTheEdges(BevelPanel* panel) {
    const QImage image = panel->grab().toImage();
    const QColor dark = panel->palette().color(QPalette::Dark);
    const QColor light = panel->palette().color(QPalette::Light);
    // A raised panel is dark at its lower right, a lowered one light. Any state other than Raised
    // takes the light colour, so the function suits raised and lowered panels, not flat ones.
    // Three points are probed: the middle of the right column, the middle of the bottom row and
    // their corner.
    const QRgb lowerRight = (panel->BevelState() == Bevel::Raised ? dark : light).rgb();
    const int right = image.width() - 1, bottom = image.height() - 1;
    return image.pixel(right, image.height() / 2) == lowerRight &&
           image.pixel(image.width() / 2, bottom) == lowerRight &&
           image.pixel(right, bottom) == lowerRight;
}

TEST_F(TForm2Test, BevelsReachThePanelsRightAndBottomEdges) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    for (const char* name : {"Zakr", "Svernut"}) {
        EXPECT_TRUE(BevelReachesTheEdges(Find<BevelPanel>(name))) << name;
    }
    QTest::mousePress(Find<QWidget>("MEdit"), Qt::LeftButton, {}, {3, 3});
    QTest::mouseMove(Find<QWidget>("MFile"), {3, 3});
    for (const char* name : {"MEdit", "MFile"}) {  // lowered while open, raised under the pointer
        EXPECT_TRUE(BevelReachesTheEdges(Find<BevelPanel>(name))) << name;
    }
    // N2 opens the submenu N4, and the move then puts the pointer over N6; both must come before
    // the pictures of these panels are taken.
    QTest::mouseRelease(Find<QWidget>("N2"), Qt::LeftButton, {}, {3, 3});
    QTest::mouseMove(Find<QWidget>("N6"), {3, 3});
    EXPECT_TRUE(BevelReachesTheEdges(Find<BevelPanel>("N6")));
    for (const char* name : {"N1", "N4"}) {  // the drop-down and the submenu, raised
        auto* panel = Find<QWidget>(name);
        const QImage image = panel->grab().toImage();
        const QRgb dark = panel->palette().color(QPalette::Dark).rgb();
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() / 2), dark) << name;
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 1), dark) << name;
    }
}

class DayTableViewTest : public TForm2Test {
protected:
    // Writes sessions of 30 seconds that start a minute apart from 0:10, before the clock's 10:00;
    // with 30 of them the last starts at 0:39. The log must be on disk before LoadDayTable reads
    // it, and the window shows the table only on the tick after that. table and header stay null
    // until this has run.
    void ShowSessions(int count) {
        std::vector<TSessionRec> sessions;
        for (int i = 0; i < count; ++i) {
            sessions.push_back(
                test::Session(clock.Today(), test::Hms(0, 10 + i, 0), test::Hms(0, 0, 30)));
        }
        dir.Write("Data.data", test::Bytes(sessions));
        Store([](TOptionRec& o) { o.ShowOnStart = true; });
        Start();
        core->LoadDayTable();
        ticks["MainTimer"].Step();  // the next tick shows the rebuilt table
        table = Find<QTableWidget>("Table");
        header = table->horizontalHeader();
    }
    QTableWidget* table = nullptr;
    QHeaderView* header = nullptr;
};

TEST_F(DayTableViewTest, HeaderRowStaysFixedAndIsNeverSelected) {
    ShowSessions(30);
    // Two rows more than there are sessions. The sessions begin at row 1; row 0 is the one the Up
    // key must not reach at the end of this test.
    ASSERT_EQ(table->rowCount(), 32);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 15);
    QStringList texts;
    for (int column = 0; column < 4; ++column) {
        texts << table->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(header->sectionSize(column), (std::array{38, 75, 77, 74})[column]);
    }
    EXPECT_EQ(texts, (QStringList{"Ном.", "Начало", "Конец", "Длительн."}));

    table->scrollToBottom();
    // At the end of the list the header still sits at the table's top, and the viewport starts at
    // 15, right below the header's height. A row of 10 or later at the top of the view proves that
    // the rows have moved.
    EXPECT_EQ(header->mapTo(table, QPoint(0, 0)), QPoint(0, 0));  // still on top
    EXPECT_GE(table->rowAt(0), 10);                               // under it the later rows
    EXPECT_EQ(table->viewport()->mapTo(table, QPoint(0, 0)).y(), 15);

    table->scrollToTop();
    QTest::mouseClick(Find<QWidget>("MEdit"), Qt::LeftButton, {}, {3, 3});
    ASSERT_TRUE(Find<QWidget>("N1")->isVisible());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {20, 7});
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(Find<QWidget>("N1")->isVisible());  // a press on the table closes the menus
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Up);  // no way up into the header
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 1);
}

TEST_F(DayTableViewTest, DeleteActsOnlyOnTheRowShownSelected) {
    ShowSessions(2);
    // With the question turned off below, a delete would go straight to the file, so unchanged
    // bytes show that the first press of the key found no row to act on.
    const std::vector<unsigned char> before = dir.Read("Data.data");
    Store([](TOptionRec& o) {
        o.ShowOnStart = true;
        o.ConfirmActions = false;
    });
    form->hide();
    form->show();  // the settings again: no questions
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(1, 1)).center());
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    // A click on the free area below the rows takes the highlight away; the Delete key then
    // deletes nothing.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      {100, table->viewport()->height() - 5});
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(dir.Read("Data.data"), before);
    EXPECT_TRUE(boxes.confirms.empty());

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(2, 1)).center());
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(test::Records(dir.Read("Data.data")).size(), 1u);
}

TEST_F(DayTableViewTest, DeleteKeyClosesAnOpenMenuFirst) {
    ShowSessions(1);
    // The key still does its own work with a menu open: both menu levels close and the question is
    // asked once, to be answered with No.
    boxes.answers = {false};
    table->setCurrentCell(1, 0);
    QTest::mouseClick(Find<QWidget>("MEdit"), Qt::LeftButton, {}, {3, 3});
    QTest::mouseClick(Find<QWidget>("N2"), Qt::LeftButton, {}, {3, 3});
    ASSERT_TRUE(Find<QWidget>("N4")->isVisible());
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(boxes.confirms.size(), 1u);
    EXPECT_FALSE(Find<QWidget>("N1")->isVisible());
    EXPECT_FALSE(Find<QWidget>("N4")->isVisible());
    for (const char* panel : {"MEdit", "N2", "N6"}) {
        EXPECT_EQ(Find<BevelPanel>(panel)->BevelState(), Bevel::Flat) << panel;
    }
}

// The picked section of the date field is a selection like any other: drawn in the desktop's
// highlight colours, which no scheme changes, not in the scheme's text colour.
TEST_F(TForm2Test, ThePickedSectionOfTheDateFieldWearsTheDesktopsHighlight) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    auto* picker = Find<QDateEdit>("DateTime");
    picker->setFocus();
    picker->setSelectedSection(QDateTimeEdit::DaySection);
    // RGB32 pixels read back as opaque, so they can be compared with QColor::rgb directly.
    const QImage field = picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
    const QRgb schemeText = QColor(0x65, 0x50, 0x3A).rgb();
    int highlighted = 0;
    int inTextColour = 0;
    // Only the left third of the field is counted, where the picked day is looked for; staying 3
    // pixels off the top, bottom and left edges keeps the frame out of both counts.
    for (int y = 3; y < field.height() - 3; ++y) {
        for (int x = 3; x < field.width() / 3; ++x) {
            highlighted += field.pixel(x, y) == highlight ? 1 : 0;
            inTextColour += field.pixel(x, y) == schemeText ? 1 : 0;
        }
    }
    EXPECT_GT(highlighted, 40) << "the selected day is not drawn in the desktop's highlight";
    EXPECT_LT(inTextColour, highlighted);
}

// The date field's frame is part of the field: a click on its bottom rows, below the text,
// steps no day, as a click on the text does not.
TEST_F(TForm2Test, AClickOnTheDateFieldsFrameStepsNoDay) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    auto* picker = Find<QDateEdit>("DateTime");
    const QDate picked = picker->date();
    // The field is 21 pixels high, so these are rows 20, 19, 0 and 1, the lower and upper frame.
    // The date is compared after each click, so that a step forward and one back cannot cancel out
    // unseen.
    for (int y : {picker->height() - 1, picker->height() - 2, 0, 1}) {
        for (int x : {15, 88}) {
            QTest::mouseClick(picker, Qt::LeftButton, {}, {x, y});
            EXPECT_EQ(picker->date(), picked) << "a click at " << x << ", " << y;
        }
    }
}

TEST_F(TForm2Test, CalendarOpensRightAlignedToThePickerInsideTheScreen) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    auto* picker = Find<QDateEdit>("DateTime");
    const QRect screen = picker->screen()->availableGeometry();
    QWidget* calendar = picker->calendarWidget()->window();
    // In the middle of the screen, and at its left edge, where a right-aligned calendar wider
    // than the picker would reach beyond the screen.
    for (int left : {screen.center().x() - form->width() / 2, screen.left()}) {
        form->move(left, screen.top() + 20);
        // A window system may carry out a move later than it was asked for, so the new position is
        // awaited before the click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->pos().x() == left; }));
        QTest::mouseClick(picker, Qt::LeftButton, {}, {picker->width() - 6, picker->height() / 2});
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }));
        const QRect placed = calendar->frameGeometry();
        const QRect pickerOnScreen(picker->mapToGlobal(QPoint(0, 0)), picker->size());
        EXPECT_TRUE(screen.contains(placed)) << left;
        // Aligned right, the calendar's left edge would be at right - width + 1. For a picker that
        // ends at 261 and a calendar 300 wide that is -38, beyond a screen that starts at 0, so
        // the calendar is then expected at the screen's left edge.
        if (pickerOnScreen.right() - placed.width() + 1 >= screen.left()) {
            EXPECT_EQ(placed.right(), pickerOnScreen.right()) << left;
        } else {
            EXPECT_EQ(placed.left(), screen.left()) << left;
        }
        EXPECT_NEAR(placed.top(), pickerOnScreen.bottom(), 2) << left;  // just below it
        // Hidden again, so that the wait in the next round sees a new opening.
        calendar->hide();
    }
}
}  // namespace
}  // namespace orvetto
