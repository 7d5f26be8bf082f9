// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "base/Config.h"
#include "support/CoreFixture.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/PresetBoxes.h"
#include "support/RecordingOpener.h"
#include "support/SteppedTimers.h"
#include "support/TempDir.h"
#include "ui/BevelPanel.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

namespace orvetto {
namespace {

using test::Day;
using test::Hms;

// Runs the real main window with its settings dialog and about box, sends them mouse and key
// events, and checks what was opened, asked, hidden or deleted. The fixture builds a core over a
// temporary folder with a fake probe, a fixed clock and timers stepped by hand, then shows the
// window. Opened targets are collected by the recording opener, and message boxes are answered and
// logged by the preset boxes, so no test waits for a user. The AboutBox tests need no core and
// build TForm3 on its own.
class MenusAndHelpTest : public ::testing::Test {
protected:
    // The order matters: the configuration path and the stored options are in place before the
    // core is built over the same folder, and the window needs the core.
    MenusAndHelpTest() {
        // Sends configuration that is looked up through this variable into the temporary folder
        // instead of the home folder of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        test::StoreOptions(dir, [](TOptionRec& o) { o.ShowOnStart = true; });
        core = test::MakeCore(folder, std::make_unique<test::FakeProbe>(), clock);
        form2 = std::make_unique<TForm2>(*core, ticks.Factory());
        core->UseTicks(ticks.Make("MainTimer"));
        // Claims a tray whatever desktop the tests run on, so hiding the window to the tray can be
        // tested.
        form2->SetTrayAvailability([] { return true; });
        form1 = &form2->SettingsDialog();
        form3 = &form2->AboutBox();
        form2->show();
        // Waits until the window is really on screen, since the tests judge menus by isVisible,
        // which is false for children of a hidden window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
        dir.Write("help.html", {'<'});
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return form2->findChild<T*>(name);
    }
    // Press and release go out separately at the same point because the menus react to each half:
    // the press on a title opens its menu, the release on an item runs it.
    void Click(const char* panel, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(Find(panel), button, {}, {3, 3});
        QTest::mouseRelease(Find(panel), button, {}, {3, 3});
    }
    // Leaves the button down, so a test can look at the state between the two halves.
    void Press(const char* panel) { QTest::mousePress(Find(panel), Qt::LeftButton, {}, {3, 3}); }
    std::string HelpPath() const { return folder + "help.html"; }

    // Members are destroyed in reverse order: the window goes before the core it refers to, and
    // both go before the timers, the boxes, the clock and the folder. The folder's path also needs
    // dir to be initialised first.
    test::TempDir dir;
    std::string folder = dir.Dir();
    test::FakeClock clock{Day(2004, 1, 5) + Hms(12, 0, 0)};
    test::PresetBoxes boxes;
    test::RecordingOpener opener;
    test::SteppedTimers ticks;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form2;
    // Not owned: both point at dialogs reached through form2 and are valid only as long as it
    // lives.
    TForm1* form1 = nullptr;
    TForm3* form3 = nullptr;
};

TEST_F(MenusAndHelpTest, EveryHelpTriggerOpensTheFileBesideTheProgramOnce) {
    Find<QMenu>("PopupMenu1")->findChild<QAction*>("N9")->trigger();
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier},
          Qt::KeyboardModifiers{Qt::ControlModifier}}) {
        // Only the release is sent, so help must hang on the key going up, with or without Shift
        // or Ctrl.
        QTest::keyRelease(Find("Table"), Qt::Key_F1, modifiers);
    }
    Click("MInform", Qt::RightButton);
    Click("N2", Qt::MiddleButton);
    // One from the popup menu, three from F1 and one from the menu bar, which takes the right and
    // middle buttons as well. A trigger that fired twice would push the count over five.
    ASSERT_EQ(opener.opened.size(), 5u);
    for (const auto& opened : opener.opened) {
        EXPECT_EQ(opened.target, HelpPath());
        EXPECT_TRUE(opened.file);
    }
    EXPECT_FALSE(Find("N1")->isVisible());
}

TEST_F(MenusAndHelpTest, F1InTheDialogsOrHeldDownOpensNothingMore) {
    form1->show();
    QTest::keyRelease(form1, Qt::Key_F1);
    form3->show();
    QTest::keyRelease(form3, Qt::Key_F1);
    // The last argument marks the event as auto-repeat, as sent while a key is held down, and such
    // a release must not open help.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(Find("Table"), &repeat);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(MenusAndHelpTest, PathWithBlanksIsHandedOverWhole) {
    test::TempDir other;
    // Ends in a slash because the file name is appended directly to the folder, as in HelpPath.
    const std::string spaced = other.Dir() + "my programs/";
    std::filesystem::create_directories(spaced);
    other.Write("my programs/help.html", {'<'});
    const std::unique_ptr<AppCore> spacedCore =
        test::MakeCore(spaced, std::make_unique<test::FakeProbe>(), clock);
    TForm2 window(*spacedCore);
    window.OpenHelp();
    ASSERT_EQ(opener.opened.size(), 1u);
    // The target must arrive as one string with its blank, neither quoted nor cut at "my".
    EXPECT_EQ(opener.opened[0].target, spaced + "help.html");
}

// A copy that is only the program, with no help beside it and none installed, says where it looked
// in the program's own words, and opens nothing; help put there later opens.
TEST_F(MenusAndHelpTest, NoHelpAnywhereNamesThePlacesLookedAt) {
    const std::string installed = dir.File("installed/help.html");
    // Replaces the list of places to look in, so the help.html written by the fixture no longer
    // counts.
    form2->SetHelpFiles({dir.File("alone/help.html"), installed});
    form2->OpenHelp();
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(boxes.errors.size(), 1u);
    EXPECT_EQ(boxes.errors[0].toStdString(),
              "Файл справки не найден: " + dir.File("alone/help.html") + ", " + installed + ".");
    std::filesystem::create_directories(dir.File("installed"));
    dir.Write("installed/help.html", {'<'});
    // The search must run afresh on each call: the earlier failure is not remembered once the
    // second place has its file.
    form2->OpenHelp();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].target, installed);
}

TEST_F(MenusAndHelpTest, MenuItemsReachTheirTargets) {
    Click("MFile");
    // The same N2 serves each title: here it opens the update page, after MInform the help, and
    // after MEdit the submenu.
    Click("N2");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].target, ORVETTO_UPDATE_URL);
    EXPECT_EQ(opener.opened[0].state, ShowState::Maximized);

    Click("MFile");
    Click("N3");
    EXPECT_FALSE(form2->isVisible());  // "Выход" only hides
    EXPECT_TRUE(form2->TrayIcon()->isVisible());
}

TEST_F(MenusAndHelpTest, PressesElsewhereCloseTheMenus) {
    for (const char* area : {"SisMenu", "Panel1", "Result", "Label1", "Label4"}) {
        Press("MEdit");
        ASSERT_TRUE(Find("N1")->isVisible()) << area;
        QTest::mousePress(Find(area), Qt::RightButton, {}, {1, 1});
        EXPECT_FALSE(Find("N1")->isVisible()) << area;
    }
    Press("MEdit");
    // Qt delivers mouse events in a table to its viewport, so the press has to be sent there and
    // not to the table itself.
    QTest::mousePress(Find<QTableWidget>("Table")->viewport(), Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(Find("N1")->isVisible());

    Press("MEdit");
    QTest::mousePress(Find("Zakr"), Qt::LeftButton, {}, {3, 3});
    EXPECT_FALSE(Find("N1")->isVisible());
    EXPECT_TRUE(form2->isVisible());  // the release hides, not the press
}

TEST_F(MenusAndHelpTest, SubmenuItemDeletesThePickedDay) {
    const TDateTime picked = clock.Today();
    // Two sessions on neighbouring days, since subtracting 1 from a TDateTime goes back one day.
    // Deleting 05.01.2004 must leave the other record.
    dir.Write("Data.data", test::Bytes({test::Session(picked, Hms(9, 0, 0), Hms(0, 1, 0)),
                                        test::Session(picked - 1, Hms(9, 0, 0), Hms(0, 1, 0))}));
    core->LoadDayTable();
    // The preset answer to the confirmation, here yes. It is set before the click because the
    // question comes up during the release.
    boxes.answers = {true};
    Click("MEdit");
    Click("N2");
    EXPECT_TRUE(Find("N4")->isVisible());
    QTest::mousePress(Find("N7"), Qt::LeftButton, {}, {3, 3});
    QTest::mouseRelease(Find("N7"), Qt::LeftButton, {}, {3, 300});  // released off the item
    EXPECT_FALSE(Find("N1")->isVisible());
    EXPECT_FALSE(Find("N4")->isVisible());
    ASSERT_EQ(boxes.confirms.size(), 1u);
    EXPECT_EQ(boxes.confirms[0], "Вы действительно хотите удалить данные за 05.01.2004 число?");
    EXPECT_EQ(test::Records(dir.Read("Data.data")).size(), 1u);
    // Row 0 plus the one day left. The Delete key test below shows that data starts at row 1, the
    // line the question calls number 1.
    EXPECT_EQ(Find<QTableWidget>("Table")->rowCount(), 2);
}

TEST_F(MenusAndHelpTest, DeleteKeyDeletesTheSelectedRow) {
    dir.Write("Data.data", test::Bytes({test::Session(clock.Today(), Hms(9, 0, 0), Hms(0, 1, 0))}));
    core->LoadDayTable();
    auto* table = Find<QTableWidget>("Table");
    boxes.answers = {true};
    ticks["MainTimer"].Step();  // the next tick shows the rebuilt table
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(boxes.confirms,
              std::vector<QString>{"Вы действительно хотите удалить строку с номером 1?"});
    EXPECT_TRUE(dir.Read("Data.data").empty());
}

TEST_F(MenusAndHelpTest, AboutBoxLinksOpenTheHomePageAndAMessage) {
    form3->show();
    // Each link gets a right click first, which must open nothing, so four clicks give two
    // openings, in the order of the loop.
    for (const char* link : {"Label2", "Label5"}) {
        QWidget* label = form3->findChild<QWidget*>(link);
        QTest::mouseClick(label, Qt::RightButton, {}, {2, 2});
        QTest::mouseClick(label, Qt::LeftButton, {}, {2, 2});
    }
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0].target, ORVETTO_HOME_URL);
    EXPECT_EQ(opener.opened[0].state, ShowState::Maximized);
    EXPECT_EQ(opener.opened[1].target, "mailto:" ORVETTO_CONTACT_EMAIL);
    EXPECT_EQ(opener.opened[1].state, ShowState::Normal);

    auto* ok = form3->findChild<ButtonPanel*>("Panel2");
    QTest::mouseClick(ok, Qt::RightButton);
    EXPECT_TRUE(form3->isVisible());
    QTest::mousePress(ok, Qt::LeftButton, {}, {3, 3});
    // Released outside the button, and the box still closes: where the button comes up does not
    // matter, only which button it is.
    QTest::mouseRelease(ok, Qt::LeftButton, {}, {-50, -50});
    EXPECT_FALSE(form3->isVisible());
}

TEST(AboutBox, LinksShowWholeInsideTheBoxAtAnyAddress) {
    // Runs from the built-in addresses through very short ones to a home page of 78 characters and
    // a mail address of 67, both with a long stretch of one repeated letter.
    const std::pair<QString, QString> addresses[] = {
        {ORVETTO_HOME_URL, ORVETTO_CONTACT_EMAIL},
        {"https://a.example/", "a@b.example"},
        {"https://orvetto.mirror.example.net/downloads/", "someone.with.a.longer.name@example.org"},
        {"https://x.example/" + QString(60, 'p'), QString(50, 'n') + "@mail.example.org"},
    };
    for (const auto& [home, mail] : addresses) {
        TForm3 about(home, mail);
        auto* group = about.findChild<QWidget*>("GroupBox1");
        // Leaves two pixels on each side for the frame of the group box.
        const QRect inside = group->rect().adjusted(2, 2, -2, -2);
        const std::pair<const char*, QString> links[] = {{"Label2", home + " "},
                                                         {"Label5", "e-male: " + mail + " "}};
        for (const auto& [name, text] : links) {
            auto* link = about.findChild<QLabel*>(name);
            // The form may break a long address over several lines. With the line feeds taken out
            // the text must be the whole address again, trailing blank included.
            EXPECT_EQ(link->text().remove('\n'), text) << name;
            EXPECT_TRUE(inside.contains(link->geometry())) << name << " " << text.toStdString();
            EXPECT_FALSE(
                link->geometry().intersects(about.findChild<QWidget*>("Image1")->geometry()))
                << name;
            EXPECT_GE(link->width(), link->sizeHint().width()) << name;  // nothing cut off
            EXPECT_GE(link->height(), link->sizeHint().height()) << name;
        }
        EXPECT_LT(about.findChild<QLabel*>("Label2")->geometry().bottom(),
                  about.findChild<QLabel*>("Label5")->y());
    }
    // Without arguments the labels must sit at their designed heights, 80 and 96, so making room
    // for long addresses must not shift the ordinary box.
    TForm3 designed;
    EXPECT_EQ(designed.findChild<QLabel*>("Label5")->y(), 96);
    EXPECT_EQ(designed.findChild<QLabel*>("Label2")->y(), 80);
}

TEST(AboutBox, LinksOpenTheAddressesShown) {
    // Never handed to the form: it records simply by being alive, so it has to exist before the
    // clicks.
    test::RecordingOpener opener;
    TForm3 about("https://a.example/", "a@b.example");
    about.show();
    QTest::mouseClick(about.findChild<QWidget*>("Label2"), Qt::LeftButton, {}, {2, 2});
    QTest::mouseClick(about.findChild<QWidget*>("Label5"), Qt::LeftButton, {}, {2, 2});
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0].target, "https://a.example/");
    EXPECT_EQ(opener.opened[1].target, "mailto:a@b.example");
}
}  // namespace
}  // namespace orvetto
