// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window over a log of real sessions: how it is opened, its figures for the
// current period and the ones before it, the running session on the ticks, and its charts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <map>
#include <stdexcept>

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
#include "ui/SchemePaint.h"
#include "ui/StatisticsWindow.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"
#include "ui/UsageChart.h"

namespace orvetto {
namespace {

using test::Day;
using test::Hms;
using test::Session;

// Billing periods from the 15th, 50 hours each, a cent a minute.
const char* const kPlan =
    "[Plan]\nStartDay=15\nAllowance=50:00\nUnitSeconds=60\nPricePerUnit=0.01\nCurrency=руб.\n";

// The period of 15.01.2027 to 14.02.2027, on its 20th day, 3 February: an hour and a half and
// half an hour by turns, 20 hours in all, today's half hour with its last minute still running.
// Before it 10 hours over three sessions, and 55 hours in the period before that.
std::vector<TSessionRec> MonthOfSessions() {
    // The three groups go into the log newest period first, so the figures come out right only if
    // sessions are put into periods by date and not by their place in the file. Ten days of 1:30
    // and ten of 0:30 give 20 hours, three sessions of 3:20 give 10, eleven of 5:00 give 55. A
    // change here moves the expected figures of the tests below.
    std::vector<TSessionRec> sessions;
    for (int day = 0; day < 20; ++day) {
        const TDateTime date = Day(2027, 1, 15) + day;
        const TDateTime duration = day % 2 == 0 ? Hms(1, 30, 0) : Hms(0, 30, 0);
        // Day 19, counted from 15 January as 0, is 3 February, the clock's today. As an odd day it
        // would get 0:30:00, but it is logged with 0:29:00, so the log alone adds up to 19:59:00.
        sessions.push_back(Session(date, Hms(9, 0, 0), day == 19 ? Hms(0, 29, 0) : duration));
    }
    for (unsigned day : {20U, 25U, 30U}) {
        sessions.push_back(Session(Day(2026, 12, day), Hms(20, 0, 0), Hms(3, 20, 0)));
    }
    for (unsigned day = 15; day < 26; ++day) {
        sessions.push_back(Session(Day(2026, 11, day), Hms(8, 0, 0), Hms(5, 0, 0)));
    }
    return sessions;
}

// The main window over a folder with the log and the plan, on 3 February 2027 at noon.
struct StatisticsRig {
    // Options, log and ini file are written before the core is made over the folder, and the ticks
    // are attached once the window exists. An empty ini text gives a start without a plan. The
    // probe moves into the core, so its raw pointer is taken before the move.
    explicit StatisticsRig(const std::string& ini = kPlan) {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        test::StoreOptions(dir, [](TOptionRec& o) { o.ShowOnStart = true; });
        dir.Write("Data.data", test::Bytes(MonthOfSessions()));
        dir.WriteText(kIniFileName, ini);
        auto fakeProbe = std::make_unique<test::FakeProbe>();
        probe = fakeProbe.get();
        core = test::MakeCore(dir.Dir(), std::move(fakeProbe), clock);
        form = std::make_unique<TForm2>(*core, ticks.Factory());
        core->UseTicks(ticks.Make("MainTimer"));
        form->SetTrayAvailability([] { return true; });
        form1 = &form->SettingsDialog();
        form3 = &form->AboutBox();
        form->show();
        // EXPECT and not ASSERT: a failed ASSERT returns from the function it stands in, which
        // gtest does not allow in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The last minute of today's session, counted on the ticks.
    void RunTodaysLastMinute() {
        probe->Set(1);
        // The loop ends only on the exact text 0:01:00, so the step has to be small enough to show
        // each second; one that went from 0:00:59 to 0:01:01 would run on for ever. The clock
        // moves before the tick, which reads its time from it.
        while (TimeText(core->Elapsed()) != "0:01:00") {
            clock.AdvanceMilliseconds(500);
            ticks["MainTimer"].Step();
        }
    }
    QAction* TrayItem(const char* name) const {
        return form->findChild<QMenu*>("PopupMenu1")->findChild<QAction*>(name);
    }
    QWidget* MainWidget(const char* name) const { return form->findChild<QWidget*>(name); }
    // Searches the application's top-level widgets by object name, so it needs no rig. The result
    // is null until the window has been made, but a hidden window is found as well; callers that
    // need it on screen go through Opened.
    static StatisticsWindow* Window() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "Statistika") {
                return qobject_cast<StatisticsWindow*>(window);
            }
        }
        return nullptr;
    }
    // Throws instead of returning null, so that Text and Press never go through a missing window;
    // gtest reports the exception as the failure of the test.
    static StatisticsWindow& Opened() {
        StatisticsWindow* window = Window();
        if (window == nullptr || !window->isVisible()) {
            throw std::runtime_error("the statistics window is not open");
        }
        return *window;
    }
    static QString Text(const char* name) { return Opened().findChild<QLabel*>(name)->text(); }
    static void Press(const char* arrow) {
        QWidget* button = Opened().findChild<QWidget*>(arrow);
        QTest::mousePress(button, Qt::LeftButton, {}, {3, 3});
        QTest::mouseRelease(button, Qt::LeftButton, {}, {3, 3});
    }

    // Members are destroyed from the last to the first: the window goes before the core it was
    // built on, and both before the ticks, the clock and the folder. Keep that order when adding
    // members. form1 and form3 are only borrowed from the window.
    test::TempDir dir;
    test::FakeClock clock{Day(2027, 2, 3) + Hms(12, 0, 0)};
    test::FakeProbe* probe = nullptr;
    test::PresetBoxes boxes;
    test::SteppedTimers ticks;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form;
    TForm1* form1 = nullptr;
    TForm3* form3 = nullptr;
};

TEST(StatisticsWindowTest, TrayItemAfterOpenOrvettoOpensTheWindowMadeOnlyThen) {
    StatisticsRig rig;
    EXPECT_EQ(StatisticsRig::Window(), nullptr) << "made at the start";
    const QList<QAction*> items = rig.form->findChild<QMenu*>("PopupMenu1")->actions();
    ASSERT_EQ(items.indexOf(rig.TrayItem("N22")), items.indexOf(rig.TrayItem("N21")) + 1);
    EXPECT_EQ(rig.TrayItem("N22")->text(), "Статистика");
    rig.TrayItem("N22")->trigger();
    EXPECT_EQ(StatisticsRig::Opened().windowTitle(), "Статистика");
    EXPECT_EQ(StatisticsRig::Opened().Caption()->text(), "    Статистика");
    QTest::mouseClick(StatisticsRig::Opened().CloseButton(), Qt::LeftButton);
    // Asked through Window, since Opened throws for a hidden window. Closing hides the window and
    // does not delete it.
    EXPECT_FALSE(StatisticsRig::Window()->isVisible());
    EXPECT_TRUE(rig.form->isVisible());
}

TEST(StatisticsWindowTest, DoubleClickOnTheTotalsOpensItAndAPressOnlyClosesTheMenus) {
    StatisticsRig rig;
    // Each round first opens the menu panel N1, so that the single press has something to close.
    // In the first round the window does not exist yet, in the later ones it is hidden by the
    // close() that ended the round before, hence the check in two parts.
    for (const char* area : {"Result", "Label1", "Label4"}) {
        QTest::mousePress(rig.MainWidget("MEdit"), Qt::LeftButton, {}, {3, 3});
        ASSERT_TRUE(rig.MainWidget("N1")->isVisible()) << area;
        QTest::mousePress(rig.MainWidget(area), Qt::LeftButton, {}, {3, 3});
        QTest::mouseRelease(rig.MainWidget(area), Qt::LeftButton, {}, {3, 3});
        EXPECT_FALSE(rig.MainWidget("N1")->isVisible()) << area;
        EXPECT_TRUE(StatisticsRig::Window() == nullptr || !StatisticsRig::Window()->isVisible())
            << area;
        QTest::mouseDClick(rig.MainWidget(area), Qt::LeftButton, {}, {3, 3});
        EXPECT_TRUE(StatisticsRig::Opened().isVisible()) << area;
        StatisticsRig::Opened().close();
    }
}

// The current period with the running session's last minute, then the arrows back and forth.
TEST(StatisticsWindowTest, FiguresOfThePeriodShownAndTheArrowsToTheOthers) {
    StatisticsRig rig;
    rig.RunTodaysLastMinute();
    rig.TrayItem("N22")->trigger();
    struct Figures {
        const char* period;
        const char* used;
        const char* remainingCaption;
        const char* remaining;
        const char* daysLeft;
        const char* dailyBudget;
        const char* projected;
        const char* billed;
        const char* cost;
    };
    // Worked out on day 20 of 31: 50 less 20 hours leaves 30; 3 to 14 February, both counted, are
    // 12 days, and 30 / 12 is 2:30 a day. One hour a day so far, over 31 days, projects to
    // 31:00:00. 1200 minutes at 0.01 cost 12.00.
    const Figures current{"15 января 2027 – 14 февраля 2027",
                          "20:00:00",
                          "Осталось",
                          "30:00:00",
                          "12",
                          "2:30:00",
                          "31:00:00",
                          "20:00:00",
                          "12.00 руб."};
    // A period that is over has no days left and so no daily budget, shown as a dash, and its
    // projection is simply what was used. 600 minutes at 0.01 make 6.00.
    const Figures before{"15 декабря 2026 – 14 января 2027",
                         "10:00:00",
                         "Осталось",
                         "40:00:00",
                         "0",
                         "—",
                         "10:00:00",
                         "10:00:00",
                         "6.00 руб."};
    // 55 hours against 50: the excess is a positive 5:00:00, and the changed caption tells which
    // way it goes.
    const Figures exceeded{"15 ноября 2026 – 14 декабря 2026",
                           "55:00:00",
                           "Превышено на",
                           "5:00:00",
                           "0",
                           "—",
                           "55:00:00",
                           "55:00:00",
                           "33.00 руб."};
    // A null arrow stands for the window as it opens. The path goes two periods back and returns;
    // the third Vpered comes when the current period is already shown and must change nothing.
    const struct {
        const char* arrow;
        Figures shown;
    } steps[] = {{nullptr, current}, {"Nazad", before},   {"Nazad", exceeded},
                 {"Vpered", before}, {"Vpered", current}, {"Vpered", current}};
    for (const auto& step : steps) {
        if (step.arrow != nullptr) {
            StatisticsRig::Press(step.arrow);
        }
        const Figures& f = step.shown;
        const std::string at = std::string(step.arrow ? step.arrow : "open") + " to " + f.period;
        EXPECT_EQ(StatisticsRig::Text("Period"), f.period) << at;
        EXPECT_EQ(StatisticsRig::Text("Ispolzovano"), f.used) << at;
        EXPECT_EQ(StatisticsRig::Text("Limit"), "50:00:00") << at;
        EXPECT_EQ(StatisticsRig::Text("Ostalos"), f.remaining) << at;
        EXPECT_EQ(StatisticsRig::Text("DneyOstalos"), f.daysLeft) << at;
        EXPECT_EQ(StatisticsRig::Text("NaDen"), f.dailyBudget) << at;
        EXPECT_EQ(StatisticsRig::Text("Prognoz"), f.projected) << at;
        EXPECT_EQ(StatisticsRig::Text("Oplata"), f.billed) << at;
        EXPECT_EQ(StatisticsRig::Text("Stoimost"), f.cost) << at;
        bool captionFound = false;
        for (QLabel* label : StatisticsRig::Opened().findChildren<QLabel*>()) {
            // The caption is known by its place, the same rectangle as the value label Ostalos.
            // That label lies there too, but it holds a time or a dash and cannot match the
            // caption's text.
            captionFound |= label->text() == f.remainingCaption &&
                            label->geometry() ==
                                StatisticsRig::Opened().findChild<QLabel*>("Ostalos")->geometry();
        }
        EXPECT_TRUE(captionFound) << at;
    }
    EXPECT_FALSE(StatisticsRig::Opened().findChild<QWidget*>("Vpered")->isEnabled());
}

// While shown, each tick brings the running session's seconds to the figures and to today's bar.
TEST(StatisticsWindowTest, RunningSessionCountsOnEveryTick) {
    StatisticsRig rig;
    rig.TrayItem("N22")->trigger();
    EXPECT_EQ(StatisticsRig::Text("Ispolzovano"), "19:59:00");
    auto* days = StatisticsRig::Opened().findChild<UsageChart*>("PoDnyam");
    // Bars count from 0 at the first day of the period, so 19 is 3 February. The same chart
    // pointer is read again after the ticks, so the window has to update its charts in place.
    EXPECT_EQ(days->Bars().at(19).seconds, 29 * 60);
    rig.RunTodaysLastMinute();
    EXPECT_EQ(StatisticsRig::Text("Ispolzovano"), "20:00:00");
    EXPECT_EQ(days->Bars().at(19).seconds, 30 * 60);
    auto* periods = StatisticsRig::Opened().findChild<UsageChart*>("PoPeriodam");
    ASSERT_EQ(periods->Bars().size(), std::size_t{StatisticsWindow::kPeriodsShown});
    EXPECT_EQ(periods->Bars().back().valueText, "20:00");
    EXPECT_EQ(periods->Bars().back().label, "15.01");
}

// Past midnight into the next period, the window goes on with the current one.
TEST(StatisticsWindowTest, TheCurrentPeriodShownGivesWayToTheNextAtItsEnd) {
    StatisticsRig rig;
    rig.TrayItem("N22")->trigger();
    // No session runs here, so the jump of the clock adds no time. On 14 February the day itself
    // still counts, giving 1; a second later 14 days of February and 14 of March give 28. The old
    // period moves to bar 10 with 19:59, its last minute never run.
    rig.clock.Set(Day(2027, 2, 14) + Hms(23, 59, 59));
    rig.ticks["MainTimer"].Step();
    EXPECT_EQ(StatisticsRig::Text("Period"), "15 января 2027 – 14 февраля 2027");
    EXPECT_EQ(StatisticsRig::Text("DneyOstalos"), "1");
    rig.clock.AdvanceMilliseconds(1000);
    rig.ticks["MainTimer"].Step();
    EXPECT_EQ(StatisticsRig::Text("Period"), "15 февраля 2027 – 14 марта 2027");
    EXPECT_EQ(StatisticsRig::Text("Ispolzovano"), "0:00:00");
    EXPECT_EQ(StatisticsRig::Text("DneyOstalos"), "28");
    auto* periods = StatisticsRig::Opened().findChild<UsageChart*>("PoPeriodam");
    ASSERT_EQ(periods->Bars().size(), std::size_t{StatisticsWindow::kPeriodsShown});
    EXPECT_EQ(periods->Bars()[11].label, "15.02");
    EXPECT_EQ(periods->Bars()[10].valueText, "19:59");
}

// Bars in the scheme's accent, today's in its text colour, the even pace as a red line.
TEST(StatisticsWindowTest, ChartsArePaintedInTheSchemesColours) {
    StatisticsRig rig;
    rig.RunTodaysLastMinute();
    rig.TrayItem("N22")->trigger();
    StatisticsWindow& window = StatisticsRig::Opened();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* days = window.findChild<UsageChart*>("PoDnyam");
    const QImage picture = days->grab().toImage();
    const QColor accent = ColourOf(kBrickScheme.AccentColor);
    const QColor text = ColourOf(kBrickScheme.TextColor);
    EXPECT_EQ(QColor(picture.pixel(days->BarRect(0).center())), accent);
    EXPECT_EQ(QColor(picture.pixel(days->BarRect(1).center())), accent);
    EXPECT_EQ(QColor(picture.pixel(days->BarRect(19).center())), text);
    // 90 minutes against 30 make a ratio of 3. The tolerance takes up the rounding to whole
    // pixels, which tripling the shorter bar magnifies.
    EXPECT_NEAR(days->BarRect(0).height(), 3 * days->BarRect(1).height(), 3);
    EXPECT_TRUE(days->BarRect(20).isEmpty());
    ASSERT_TRUE(days->LevelY().has_value());
    int red = 0;
    for (int x = 0; x < days->width(); ++x) {
        red += QColor(picture.pixel(x, *days->LevelY())) == QColor(178, 34, 34) ? 1 : 0;
    }
    EXPECT_GT(red, 100) << "no line of the even pace";

    auto* periods = window.findChild<UsageChart*>("PoPeriodam");
    const QImage history = periods->grab().toImage();
    EXPECT_EQ(QColor(history.pixel(periods->BarRect(11).center())), text);  // the one shown
    EXPECT_EQ(QColor(history.pixel(periods->BarRect(10).center())), accent);
    EXPECT_TRUE(periods->BarRect(0).isEmpty());
    const QByteArray folder = qgetenv("ORVETTO_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(folder) + "/statistics.png"));
    }
}

// Without a plan: calendar months, no allowance and no prices, and the window without their row.
TEST(StatisticsWindowTest, WithoutAPlanItShowsMonths) {
    StatisticsRig rig("");
    rig.TrayItem("N22")->trigger();
    EXPECT_EQ(StatisticsRig::Text("Period"), "Февраль 2027 г.");
    // By calendar months the same log splits differently: 1 to 3 February bring 0:30 + 1:30 + 0:29
    // = 2:29, and 15 to 31 January nine times 1:30 and eight times 0:30, which is 17:30. From the
    // 3rd to the 28th, both counted, 26 days are left.
    EXPECT_EQ(StatisticsRig::Text("Ispolzovano"), "2:29:00");
    EXPECT_EQ(StatisticsRig::Text("Limit"), "не задан");
    EXPECT_EQ(StatisticsRig::Text("Ostalos"), "—");
    EXPECT_EQ(StatisticsRig::Text("DneyOstalos"), "26");
    EXPECT_EQ(StatisticsRig::Text("NaDen"), "—");
    EXPECT_FALSE(StatisticsRig::Opened().findChild<QWidget*>("Oplata")->isVisible());
    auto* periods = StatisticsRig::Opened().findChild<UsageChart*>("PoPeriodam");
    ASSERT_EQ(periods->Bars().size(), std::size_t{StatisticsWindow::kPeriodsShown});
    EXPECT_FALSE(periods->LevelY().has_value());
    // Bar 11 is February, so bar 7 is October, before the first session: its text is empty and not
    // 0:00.
    const std::map<std::size_t, const char*> months{
        {11, "2:29"}, {10, "17:30"}, {9, "10:00"}, {8, "55:00"}, {7, ""}};
    for (const auto& [index, total] : months) {
        EXPECT_EQ(periods->Bars()[index].valueText, total) << index;
    }
    StatisticsRig::Press("Nazad");
    EXPECT_EQ(StatisticsRig::Text("Period"), "Январь 2027 г.");
    EXPECT_EQ(StatisticsRig::Text("Ispolzovano"), "17:30:00");
    EXPECT_EQ(StatisticsRig::Opened().findChild<UsageChart*>("PoDnyam")->Bars().size(), 31U);
}

}  // namespace
}  // namespace orvetto
