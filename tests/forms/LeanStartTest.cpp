// SPDX-License-Identifier: GPL-3.0-or-later
// What the start leaves until it is needed: the settings dialog, the About box and the day
// picker's calendar are made when first opened, and a main window that starts in the tray is
// never shown, so never painted, and measures no text, which would load the fonts: its date
// picker is made and its labels sized at its first show. The settings take effect at the start all
// the same, and a window made later shows those in force.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "support/CoreFixture.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/SteppedTimers.h"
#include "support/TempDir.h"
#include "ui/DatePicker.h"
#include "ui/SchemePaint.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

namespace orvetto {
namespace {

const TSchemeRec kNight{0x00FFFFFF, 0x00101010, 0x00202020, 0x00303030, 0x00404040};

class PaintCount final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

bool WindowMade(const char* name) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [name](const QWidget* window) { return window->objectName() == name; });
}

class LeanStartTest : public ::testing::Test {
protected:
    LeanStartTest() { qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config"))); }

    // The program's start over the folder as it is, with a tray to start in.
    void Start() {
        core = test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
        form = std::make_unique<TForm2>(*core, ticks.Factory());
        form->SetTrayAvailability([] { return true; });
        form->installEventFilter(&paintCount);
        form->ShowAtStart();
        QCoreApplication::processEvents();  // what the start leaves for the event loop
    }
    void StoreNightWithoutStatusBar() const {
        dir.Write("Кирпич.color", test::SchemeFileBytes(kBrickScheme));
        dir.Write("Ночь.color", test::SchemeFileBytes(kNight));
        test::StoreOptions(dir, [](TOptionRec& o) {
            o.SetSchemeName("Ночь");
            o.ShowStatusBar = false;
            o.SaveInterval = 9;
        });
    }

    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    test::SteppedTimers ticks;
    PaintCount paintCount;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form;
};

// A first start: the default scheme is written from the colours the windows are made in, as the
// settings dialog would have shown them had it been made.
TEST_F(LeanStartTest, IntoTheTrayNoWindowIsShownOrPaintedAndNoDialogMade) {
    Start();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(paintCount.paints, 0);
    EXPECT_FALSE(form->testAttribute(Qt::WA_WState_Created)) << "a window of the system's was made";
    EXPECT_FALSE(WindowMade("Form1"));
    EXPECT_FALSE(WindowMade("Form3"));
    EXPECT_EQ(form->findChild<QCalendarWidget*>(), nullptr);
    EXPECT_EQ(form->findChild<DatePicker*>(), nullptr);
    EXPECT_TRUE(dir.Exists("Option.opt"));
    EXPECT_EQ(dir.Read("Кирпич.color"), test::SchemeFileBytes(kBrickScheme));
    EXPECT_TRUE(form->TrayIcon()->isVisible());
}

TEST_F(LeanStartTest, DialogsMadeAfterTheStartShowTheSettingsInForceAndAreKept) {
    StoreNightWithoutStatusBar();
    Start();
    TForm1& dialog = form->SettingsDialog();
    EXPECT_EQ(dialog.PresentColours(), kNight);
    const DialogValues shown = dialog.Values();
    EXPECT_EQ(shown.schemeName, "Ночь");
    EXPECT_FALSE(shown.showStatusBar);
    EXPECT_EQ(shown.saveIntervalText, "9");
    EXPECT_EQ(&form->SettingsDialog(), &dialog);

    TForm3& about = form->AboutBox();
    EXPECT_EQ(about.palette().color(QPalette::Window), ColourOf(kNight.WindowColor));
    EXPECT_EQ(&form->AboutBox(), &about);
}

// Once made, the dialog is the first to give the colours a missing default scheme is written
// from, as it was when it was made at the start.
TEST_F(LeanStartTest, ADialogMadeLaterGivesTheColoursOfAMissingDefaultScheme) {
    StoreNightWithoutStatusBar();
    Start();
    TForm1& dialog = form->SettingsDialog();
    dialog.PaintScheme(kBrickScheme);
    dir.Remove("Кирпич.color");
    dir.Remove("Ночь.color");
    core->ApplyOptions([](const std::string& line) { return line; });
    EXPECT_EQ(dir.Read("Кирпич.color"), test::SchemeFileBytes(kBrickScheme));
}

// The ticks of a start in the tray make no picker; the first show makes it with the picked day,
// the scheme in force and the menus' watch, and sizes the labels to their texts.
TEST_F(LeanStartTest, TheDatePickerIsMadeAndTheTextsMeasuredAtTheFirstShow) {
    StoreNightWithoutStatusBar();
    Start();
    core->UseTicks(ticks.Make("MainTimer"));
    ticks.Run("MainTimer", 2000);
    ticks.Run("Timer1", 2000);
    EXPECT_EQ(form->findChild<DatePicker*>(), nullptr);
    core->PickDay(test::Day(2026, 12, 17));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* picker = form->findChild<DatePicker*>("DateTime");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->geometry(), QRect(112, 3, 150, 21));
    EXPECT_EQ(picker->date(), QDate(2026, 12, 17));
    EXPECT_EQ(picker->palette().color(QPalette::Base), ColourOf(kNight.AccentColor));
    for (const char* name : {"Label5", "Label1", "Label4"}) {
        auto* label = form->findChild<QLabel*>(name);
        EXPECT_FALSE(label->text().isEmpty()) << name;
        EXPECT_EQ(label->size(), label->sizeHint()) << name;
    }
    picker->setDate(QDate(2026, 12, 18));
    EXPECT_EQ(core->View().picked, test::Day(2026, 12, 18));
    QTest::mousePress(form->findChild<QWidget*>("MEdit"), Qt::LeftButton, {}, {3, 3});
    ASSERT_TRUE(form->Menus().DropDownShown());
    QTest::mousePress(picker, Qt::LeftButton, {}, {10, 10});
    EXPECT_FALSE(form->Menus().DropDownShown()) << "a press on the picker leaves the menu open";
}

TEST_F(LeanStartTest, TheCalendarIsMadeAtTheFirstPressOnThePickerInItsOwnColours) {
    test::StoreOptions(dir, [](TOptionRec& o) { o.ShowOnStart = true; });
    Start();
    ASSERT_TRUE(form->isVisible());
    auto* picker = form->findChild<DatePicker*>("DateTime");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChild<QCalendarWidget*>(), nullptr);
    QTest::mouseClick(picker, Qt::LeftButton, {}, {picker->width() - 6, picker->height() / 2});
    auto* calendar = picker->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([calendar] { return calendar->isVisible(); }));
    EXPECT_EQ(calendar->findChild<QWidget*>("qt_calendar_navigationbar")
                  ->palette()
                  .color(QPalette::Window),
              QColor(189, 160, 130));
    EXPECT_EQ(calendar->findChild<QToolButton*>("qt_calendar_monthbutton")->text(),
              QLocale(QLocale::Russian, QLocale::Russia).standaloneMonthName(12));
    calendar->window()->hide();
}

}  // namespace
}  // namespace orvetto
