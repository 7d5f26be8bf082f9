// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on a desktop with a dark palette (Fusion with dark window, button and field
// colours, light text): every text the scheme leaves to the desktop must still stand out from
// what it is drawn on, and the date picker's focus frame and the window border take the scheme's
// colours, not the style's.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <cmath>

#include "support/CoreFixture.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/TempDir.h"
#include "ui/DatePicker.h"
#include "ui/ErrorReport.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

namespace orvetto {
namespace {

// A role set without a colour group goes into the active, inactive and disabled groups alike.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Light, QColor(80, 80, 80));
    dark.setColor(QPalette::Midlight, QColor(66, 66, 66));
    dark.setColor(QPalette::Mid, QColor(40, 40, 40));
    // The main window's test repeats this grey as a literal in its border check, so change the two
    // together.
    dark.setColor(QPalette::Dark, QColor(20, 20, 20));
    dark.setColor(QPalette::Shadow, QColor(0, 0, 0));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// Relative luminance, 0 for black to 1 for white: each channel is made linear, then weighted, and
// the weights add up to 1.
double Luminance(QColor colour) {
    auto channel = [](double c) {
        c /= 255.0;
        // Dark channels take the straight part of the curve: 10 / 255 is 0.0392 and is divided by
        // 12.92, while 11 / 255 is 0.0431 and goes through the power.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(QColor a, QColor b) {
    double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter, and 0.05 keeps
    // black from dividing by zero. Text (230, 230, 230) has luminance 0.791 and field (30, 30, 30)
    // 0.013, which gives 0.841 / 0.063, about 13.4.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Pair {
    QPalette::ColorRole text, ground;
};

// Compares palette colours, not painted pixels, so hidden widgets can be checked too. EXPECT lets
// the loop go on after a failure, so one run names every failing pair.
void ExpectReadable(const QWidget* widget, std::initializer_list<Pair> pairs) {
    const QPalette& palette = widget->palette();
    for (const Pair& pair : pairs) {
        EXPECT_GE(Contrast(palette.color(pair.text), palette.color(pair.ground)), 3.0)
            << widget->objectName().toStdString() << " " << widget->metaObject()->className()
            << " role " << pair.text << " on " << pair.ground;
    }
}

// Pictures of the windows go to the artifacts folder, to be looked at.
void KeepPicture(QWidget* widget, const char* name) {
    // With the variable unset or empty no picture is written; otherwise "settings" becomes
    // dark-settings.png in that folder.
    const QByteArray folder = qgetenv("ORVETTO_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        widget->grab().save(QString::fromLocal8Bit(folder) + "/dark-" + name + ".png");
    }
}

// Members are destroyed in reverse order, so form2 goes before the core, clock and folder it was
// built on. The pointers form1 and form3 are borrowed through form2 and not deleted here.
class DarkThemeTest : public ::testing::Test {
protected:
    DarkThemeTest() {
        // Set before the core and the windows exist, so that a lookup of the configuration folder
        // leads into the test's own folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        core = test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
        form2 = std::make_unique<TForm2>(*core);
        form2->SetTrayAvailability([] { return true; });
        // The dialogs are made when first asked for, so both exist by the time the options are
        // applied below.
        form1 = &form2->SettingsDialog();
        form3 = &form2->AboutBox();
        core->ApplyOptions(ErrorBoxText);
    }

    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form2;
    TForm1* form1 = nullptr;
    TForm3* form3 = nullptr;
};

TEST_F(DarkThemeTest, SettingsDialogStaysReadable) {
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
    KeepPicture(form1, "settings");
    for (const QWidget* widget : form1->findChildren<QWidget*>()) {
        // The search is recursive and also returns the inner widgets of compound controls. Labels
        // are checked for window text alone, the rest for button and field text as well.
        if (qobject_cast<const QLabel*>(widget) != nullptr) {
            ExpectReadable(widget, {{QPalette::WindowText, QPalette::Window}});
        } else {
            ExpectReadable(widget, {{QPalette::WindowText, QPalette::Window},
                                    {QPalette::ButtonText, QPalette::Button},
                                    {QPalette::Text, QPalette::Base}});
        }
    }
    form1->hide();
}

TEST_F(DarkThemeTest, MainWindowDatePickerAndCalendarStayReadable) {
    form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
    KeepPicture(form2.get(), "main-window");
    // Looked up after show(), because the picker may not be made before the window's first show.
    auto* picker = form2->findChild<DatePicker*>("DateTime");
    ExpectReadable(picker, {{QPalette::ButtonText, QPalette::Button},
                            {QPalette::Text, QPalette::Base},
                            {QPalette::Highlight, QPalette::Base}});  // the focus frame
    QCalendarWidget* calendar = picker->Calendar();
    for (const QWidget* widget : calendar->findChildren<QWidget*>()) {
        ExpectReadable(widget, {{QPalette::WindowText, QPalette::Window},
                                {QPalette::ButtonText, QPalette::Button},
                                {QPalette::Text, QPalette::Base}});
    }
    // Qt gives the calendar's inner widgets these names; the lookup depends on them, and the
    // assertion stops the test before a null header is used.
    auto* header = calendar->findChild<QWidget*>("qt_calendar_navigationbar");
    ASSERT_NE(header, nullptr);
    // The calendar's title keeps its own colours, whatever the desktop's.
    EXPECT_EQ(header->palette().color(QPalette::Window), QColor(189, 160, 130));
    EXPECT_EQ(calendar->findChild<QWidget*>("qt_calendar_monthbutton")
                  ->palette()
                  .color(QPalette::ButtonText),
              QColor(101, 80, 58));
    calendar->show();
    KeepPicture(calendar, "calendar");
    calendar->hide();
    // The border is drawn in a shade of the scheme, not the desktop's.
    EXPECT_GE(
        Contrast(form2->palette().color(QPalette::Dark), form2->palette().color(QPalette::Window)),
        1.5);
    // The literal is the desktop's own Dark, which would score 1 against itself. Its luminance is
    // about 0.007, so a ratio of 2 needs a border of at least 0.064.
    EXPECT_GE(Contrast(form2->palette().color(QPalette::Dark), QColor(20, 20, 20)), 2.0);
    form2->hide();
}

TEST_F(DarkThemeTest, AboutBoxStaysReadable) {
    form3->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form3));
    KeepPicture(form3, "about");
    for (const QWidget* widget : form3->findChildren<QWidget*>()) {
        ExpectReadable(widget, {{QPalette::WindowText, QPalette::Window}});
    }
    form3->hide();
}

TEST_F(DarkThemeTest, StatisticsWindowStaysReadable) {
    form2->findChild<QMenu*>("PopupMenu1")->findChild<QAction*>("N22")->trigger();
    // Stays null if no top-level window has the name, which the assertion below catches before the
    // pointer is used.
    QWidget* statistics = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        statistics = window->objectName() == "Statistika" ? window : statistics;
    }
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
    KeepPicture(statistics, "statistics");
    for (const QWidget* widget : statistics->findChildren<QWidget*>()) {
        ExpectReadable(widget, {{QPalette::WindowText, QPalette::Window}});
    }
    statistics->close();
}

}  // namespace
}  // namespace orvetto

int main(int argc, char* argv[]) {
    // Must come before QApplication, which picks its platform as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The palette follows the style because a change of style can reset the application's colours,
    // and it precedes the tests so that their windows start out dark.
    QApplication::setPalette(orvetto::DarkPalette());
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
