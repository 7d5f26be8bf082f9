// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's page "Тариф": what it shows of Orvetto.ini's [Plan], what "Применить" and
// "ОК" store there, the entries it refuses, its hints, its frames and its colours.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "options/IniFile.h"
#include "options/IniSettings.h"
#include "support/CoreFixture.h"
#include "support/DialogFolder.h"
#include "support/Fakes.h"
#include "support/HintArea.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/PresetBoxes.h"
#include "support/TempDir.h"
#include "ui/BevelPanel.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

namespace orvetto {
namespace {

// A file of another section, a comment and every key of [Plan].
const char* const kFullIni =
    "; written by hand\n"
    "[Tray]\n"
    "ShowRunningTime=false\n"
    "\n"
    "[Plan]\n"
    "StartDay=15\n"
    "Allowance=40:30\n"
    "WarnPercent=75\n"
    "Correction=-1:02:03\n"
    "UnitSeconds=60\n"
    "PricePerUnit=0.015\n"
    "PricePerSession=2\n"
    "MinimumPerSession=0,5\n"
    "Currency=руб.\n";

// What kFullIni must parse to. Times become seconds, so 40:30 is 145800 and -1:02:03 is -3723.
// Money becomes millionths, so 0.015 is 15000, and "0,5" with a comma is 500000.
PlanSettings FullPlan() {
    PlanSettings plan;
    plan.startDay = 15;
    plan.allowanceSeconds = 40 * 3600 + 30 * 60;
    plan.warnPercent = 75;
    plan.correctionSeconds = -(3600 + 2 * 60 + 3);
    plan.unitSeconds = 60;
    plan.pricePerUnit = 15'000;
    plan.pricePerSession = 2'000'000;
    plan.minimumPerSession = 500'000;
    plan.currency = "руб.";
    return plan;
}

// The plan page's controls by object name, with the text each shows.
struct Control {
    const char* name;
    const char* shownFull;     // of kFullIni
    const char* shownDefault;  // of a folder without Orvetto.ini
};
// Amounts are shown with at least two decimals, so "2" appears as 2.00 and "0,5" as 0.50, while
// 0.015 keeps its third digit. By default the limit, the prices and the currency are blank, but
// the correction shows 0:00:00.
const Control kControls[] = {
    {"Spin2", "15", "1"},   {"Edit1", "-1:02:03", "0:00:00"},
    {"Edit2", "40:30", ""}, {"Spin3", "75", "80"},
    {"Spin4", "60", "1"},   {"Edit3", "0.015", ""},
    {"Edit4", "2.00", ""},  {"Edit5", "0.50", ""},
    {"Edit6", "руб.", ""},
};

// The constructor only prepares the folder. A test first puts its files in place and then calls
// Open or OpenOver, because the core is built over the folder as it stands at that moment.
class PlanPageTest : public ::testing::Test {
protected:
    PlanPageTest() { test::PrepareDialogFolder(dir); }
    // The windows over the folder as it is, the dialog open on the plan's page.
    void Open() {
        core = test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
        form2 = std::make_unique<TForm2>(*core);
        form2->SetTrayAvailability([] { return true; });
        form1 = &form2->SettingsDialog();
        form3 = &form2->AboutBox();
        form2->show();
        form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
        // Pages count from 0, so this is the third tab. A test that reopens the dialog selects it
        // again when it needs that page for certain.
        Pages()->setCurrentIndex(2);
    }
    void OpenOver(const std::string& ini) {
        dir.WriteText(kIniFileName, ini);
        Open();
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        // A missing control is reported by name and null is returned. An ASSERT cannot be used
        // here, since it needs a function that returns void.
        T* widget = form1->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTabWidget* Pages() const { return Find<QTabWidget>("PageControl1"); }
    // The text a control shows: a field's, or a spin's.
    QString Shown(const char* name) const {
        QWidget* control = Find(name);
        // A spin is asked for its text, not its value, so both kinds of control are compared as
        // the user reads them.
        if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            return spin->text();
        }
        return qobject_cast<QLineEdit*>(control)->text();
    }
    // Types into a control from the keyboard, its text cleared first; returns what it took.
    QString Type(const char* name, const QString& keys) {
        QWidget* control = Find(name);
        auto* edit = qobject_cast<QLineEdit*>(control);
        // A spin keeps its text in a child line edit. That child is cleared and read, while the
        // keys go to the control itself, as they would from the keyboard.
        edit = edit != nullptr ? edit : control->findChild<QLineEdit*>();
        edit->clear();
        for (QChar key : keys) {  // QTest::keyClicks takes no Cyrillic letters
            // The event carries the character as text with key code 0, so letters of any alphabet
            // can be sent. What the field turns down is simply absent from the returned text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
            QApplication::sendEvent(control, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
            QApplication::sendEvent(control, &release);
        }
        return edit->text();
    }
    void Press(const char* name) {
        auto* button = Find<ButtonPanel>(name);
        QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
        QTest::mouseRelease(button, Qt::LeftButton, {}, {5, 5});
    }
    // [Plan] as the file holds it now, read as the program reads it.
    PlanSettings StoredPlan() const {
        std::vector<std::string> unreadable;
        // Goes through the file and not through core->Plan(), so a test can tell a plan that was
        // written from one that is only held in memory.
        const IniSettings settings =
            ReadIniSettings(ReadIniFile(SystemFileSystem(), dir.File(kIniFileName)), unreadable);
        // The message is built only when the check fails, and then the list has a first element to
        // name.
        EXPECT_TRUE(unreadable.empty()) << unreadable.front();
        return settings.plan;
    }
    QString HintAfterMovingOver(QWidget* control) const {
        return test::HintAfterMovingOver(form1, control);
    }

    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    test::PresetBoxes boxes;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form2;
    TForm1* form1 = nullptr;
    TForm3* form3 = nullptr;
};

TEST_F(PlanPageTest, IsTheThirdPageAndIsKeptBetweenOpenings) {
    Open();
    QTabWidget* pages = Pages();
    ASSERT_GE(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Интерфейс");
    EXPECT_EQ(pages->tabText(1), "Программа");
    EXPECT_EQ(pages->tabText(2), "Тариф");
    EXPECT_EQ(pages->widget(2)->objectName(), "TabSheet3");

    pages->setCurrentIndex(0);
    QTabBar* tabs = pages->tabBar();
    // Clicks the tab itself, at its centre, to prove that the page can be reached with the mouse
    // and not only by index.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_TRUE(Find("Edit2")->isVisible());
    Press("Panel5");  // Отмена
    form1->show();
    // Cancelling throws away entries but not the chosen page.
    EXPECT_EQ(pages->currentIndex(), 2);
}

TEST_F(PlanPageTest, ShowsThePlanOfOrvettoIniAndStoresNothingUnchanged) {
    OpenOver(kFullIni);
    EXPECT_EQ(core->Plan(), FullPlan());
    for (const Control& control : kControls) {
        EXPECT_EQ(Shown(control.name), QString::fromUtf8(control.shownFull)) << control.name;
    }
    // What is shown reads back to the same plan, so nothing is stored: the file keeps its bytes,
    // its "0,5" and "2" included.
    Press("Panel6");  // Применить
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
    EXPECT_EQ(dir.ReadText(kIniFileName), kFullIni);
    EXPECT_EQ(core->Plan(), FullPlan());
}

TEST_F(PlanPageTest, ShowsTheDefaultsWithoutOrvettoIniAndLeavesItUnwritten) {
    Open();
    for (const Control& control : kControls) {
        EXPECT_EQ(Shown(control.name), QString::fromUtf8(control.shownDefault)) << control.name;
    }
    // An empty limit means there is none, and the field says so in grey instead of showing a zero.
    EXPECT_EQ(qobject_cast<QLineEdit*>(Find("Edit2"))->placeholderText(), "нет");
    Press("Panel6");
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
    // Applying untouched defaults must not create the file.
    EXPECT_FALSE(dir.Exists(kIniFileName));
}

TEST_F(PlanPageTest, EditsAreStoredInOrvettoIniWithItsOtherLinesKept) {
    OpenOver(kFullIni);
    const std::pair<const char*, const char*> typed[] = {
        {"Spin2", "20"},    {"Edit2", "10:00"},    {"Spin3", "90"},
        {"Edit1", "+0:15"}, {"Spin4", "1"},        {"Edit3", "1,25"},
        {"Edit4", ""},      {"Edit5", "0.123456"}, {"Edit6", " у.е. "},
    };
    for (const auto& [name, keys] : typed) {
        // These texts must all be accepted in full as typed, including the sign, the decimal comma
        // and the blanks around the currency. Trimming and rewriting come only when they are
        // stored.
        EXPECT_EQ(Type(name, QString::fromUtf8(keys)), QString::fromUtf8(keys)) << name;
    }
    // Changes an option kept in Option.opt as well, so a single press of the button has to store
    // to both files.
    Find<QCheckBox>("CheckBox2")->setChecked(false);
    Press("Panel2");  // ОК stores both and closes
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
    EXPECT_FALSE(form1->isVisible());

    // Starts from the defaults, so pricePerSession stays at its default here: its field was
    // emptied. The rest follows from the typed texts, such as +0:15 as 900 seconds and 1,25 as
    // 1250000 millionths.
    PlanSettings expected;
    expected.startDay = 20;
    expected.allowanceSeconds = 10 * 3600;
    expected.warnPercent = 90;
    expected.correctionSeconds = 900;
    expected.unitSeconds = 1;
    expected.pricePerUnit = 1'250'000;
    expected.minimumPerSession = 123'456;
    expected.currency = "у.е.";
    EXPECT_EQ(StoredPlan(), expected);
    EXPECT_EQ(core->Plan(), expected);
    EXPECT_EQ(dir.Read("Option.opt")[22], 0);  // the moving caption, stored beside
    const std::string text = dir.ReadText(kIniFileName);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the comment, the other section and the blank line must come first and unchanged.
    EXPECT_EQ(text.rfind("; written by hand\n[Tray]\nShowRunningTime=false\n\n[Plan]\n", 0), 0u)
        << text;
    // The line feeds on both sides make each match a whole line. Values are written in one fixed
    // form, so the typed "1,25" is stored as 1.25 and the currency without its blanks.
    for (const char* line :
         {"\nStartDay=20\n", "\nAllowance=10:00\n", "\nPricePerUnit=1.25\n", "\nCurrency=у.е.\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    }

    form1->show();  // the next opening shows what was stored
    Pages()->setCurrentIndex(2);
    // Typed as +0:15, shown in the full form with seconds and without the plus.
    EXPECT_EQ(Shown("Edit1"), "0:15:00");
    EXPECT_EQ(Shown("Edit3"), "1.25");
    EXPECT_EQ(Shown("Edit5"), "0.123456");
}

TEST_F(PlanPageTest, SpinDigitsAreBroughtIntoRange) {
    Open();
    struct Case {
        const char* spin;
        const char* keys;
        // A pointer to member lets one table check different fields of the plan.
        int PlanSettings::*field;
        int stored;
    };
    // Too large falls to the top of the range and zero rises to the bottom. The empty case follows
    // one that stored 31 and must give 1, so an emptied spin does not fall back to its earlier
    // value. In "7x" the letter is dropped.
    const Case cases[] = {
        {"Spin2", "45", &PlanSettings::startDay, 31},
        {"Spin2", "", &PlanSettings::startDay, 1},
        {"Spin2", "0", &PlanSettings::startDay, 1},
        {"Spin3", "100", &PlanSettings::warnPercent, 99},
        {"Spin3", "7x", &PlanSettings::warnPercent, 7},
    };
    for (const Case& c : cases) {
        Type(c.spin, c.keys);
        Press("Panel6");
        EXPECT_EQ(core->Plan().*c.field, c.stored) << c.spin << " " << c.keys;
    }
    Type("Spin4", "999999");
    Press("Panel6");
    // The longest unit is one day, 86400 seconds.
    EXPECT_EQ(core->Plan().unitSeconds, 86'400);
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
}

// A field takes only what can begin one of its values; a text short of one is refused when
// stored, naming the field, and then neither the plan nor Option.opt is stored.
TEST_F(PlanPageTest, FieldsTakeOnlyTheirFormsAndRefuseTextsShortOfAValue) {
    struct Refused {
        const char* field;
        const char* keys;
        const char* taken;  // what the field let be typed
        const char* refusal;
    };
    // Some texts stop short of a value, such as "40" without minutes. In "1:60" the 6 cannot begin
    // the minutes and is dropped, but the 0 after it is taken, which leaves "1:0". "0:00" is
    // complete and still refused, since having no limit is written as an empty field.
    const Refused cases[] = {
        {"Edit2", "25:3x", "25:3",
         "Поле «Лимит времени»: «25:3» не подходит. Введите часы и минуты, например 40:00, или "
         "оставьте поле пустым."},
        {"Edit2", "25:7x", "25:",  // no minutes begin with 7
         "Поле «Лимит времени»: «25:» не подходит. Введите часы и минуты, например 40:00, или "
         "оставьте поле пустым."},
        {"Edit2", "40", "40",
         "Поле «Лимит времени»: «40» не подходит. Введите часы и минуты, например 40:00, или "
         "оставьте поле пустым."},
        {"Edit2", "0:00", "0:00",
         "Поле «Лимит времени»: «0:00» не подходит. Введите часы и минуты, например 40:00, или "
         "оставьте поле пустым."},
        {"Edit1", "-1:3", "-1:3",
         "Поле «Поправка»: «-1:3» не подходит. Введите часы, минуты и секунды, например 1:30:00 "
         "или -0:15:00."},
        {"Edit1", "1:60", "1:0",
         "Поле «Поправка»: «1:0» не подходит. Введите часы, минуты и секунды, например 1:30:00 "
         "или -0:15:00."},
        {"Edit3", "1.", "1.",
         "Поле «Цена единицы»: «1.» не подходит. Введите сумму, например 0.015, или оставьте "
         "поле пустым."},
    };
    OpenOver(kFullIni);
    // Taken before any case runs, to be compared with the file after each refusal.
    const std::vector<unsigned char> options = dir.Read("Option.opt");
    for (const Refused& c : cases) {
        form1->show();
        Pages()->setCurrentIndex(2);
        const std::size_t errorsBefore = boxes.errors.size();
        // Puts a change to Option.opt in the same attempt. Without it the file would stay the same
        // anyway, and the comparison below would prove nothing.
        Find<QCheckBox>("CheckBox2")->setChecked(false);
        EXPECT_EQ(Type(c.field, QString::fromUtf8(c.keys)), QString::fromUtf8(c.taken)) << c.keys;
        Press("Panel2");  // ОК
        ASSERT_EQ(boxes.errors.size(), errorsBefore + 1) << c.keys;
        EXPECT_EQ(boxes.errors.back().toStdString(), c.refusal);
        // After a refusal the dialog stays open, so the entry can be corrected.
        EXPECT_TRUE(form1->isVisible()) << c.keys;
        EXPECT_EQ(dir.ReadText(kIniFileName), kFullIni) << c.keys;
        EXPECT_EQ(dir.Read("Option.opt"), options) << c.keys;
        // Closes the dialog without storing, so the show at the top of the next round opens it
        // anew, without the refused text.
        Press("Panel5");
    }
}

// What a field lets be typed, stored and shown again as the plan's value.
TEST_F(PlanPageTest, FieldsLeaveOutWhatCannotBeTyped) {
    struct Taken {
        const char* field;
        const char* keys;
        const char* taken;
        const char* shownAfter;
    };
    // Amounts stop at six decimals, the millionths they are stored in, so 0.1234567 loses its last
    // digit. The correction takes one minus, the prices none, and a third digit of minutes is
    // dropped.
    const Taken cases[] = {
        {"Edit5", ",5", "5", "5.00"},  // a comma cannot begin it
        {"Edit4", "-2", "2", "2.00"},          {"Edit3", "0.1234567", "0.123456", "0.123456"},
        {"Edit2", "12:345", "12:34", "12:34"}, {"Edit1", "--0:00:30", "-0:00:30", "-0:00:30"},
        {"Edit1", "", "", "0:00:00"},          {"Edit5", "-", "", ""},
    };
    Open();
    for (const Taken& c : cases) {
        EXPECT_EQ(Type(c.field, QString::fromUtf8(c.keys)), QString::fromUtf8(c.taken)) << c.keys;
        // Applying also rewrites the field from the stored plan, which is how "5" turns into 5.00
        // and an empty correction into 0:00:00.
        Press("Panel6");
        EXPECT_EQ(Shown(c.field), QString::fromUtf8(c.shownAfter)) << c.keys;
    }
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
}

TEST_F(PlanPageTest, FailuresOfBothStepsShowInOneBox) {
    // A plain file now stands where a folder is needed, so nothing can be created beneath it.
    dir.Write("config", {'x'});  // the autostart entry cannot be written
    Open();
    // Counted after opening, so that only boxes raised by the button are measured.
    const std::size_t errorsBefore = boxes.errors.size();
    Type("Spin2", "5");
    Press("Panel6");
    // Exactly one more box, although the button runs two steps. The failure of one must not keep
    // the plan from being stored.
    ASSERT_EQ(boxes.errors.size(), errorsBefore + 1);
    EXPECT_EQ(boxes.errors.back().toStdString(), "Failed to set data for 'Orvetto'");
    EXPECT_EQ(StoredPlan().startDay, 5);  // stored all the same
}

TEST_F(PlanPageTest, HintsExplainEachControl) {
    Open();
    struct Case {
        const char* over;
        const char* startsWith;
    };
    // A label and its field must give the same hint, and the sign after the warning's spin shares
    // the hint of that row. Only the beginnings are compared, so the rest of a hint can be
    // reworded freely.
    const Case cases[] = {
        {"Label4", "Число месяца, с которого"},
        {"Spin2", "Число месяца, с которого"},
        {"Label5", "Время, которое провайдер насчитал"},
        {"Edit1", "Время, которое провайдер насчитал"},
        {"Label6", "Сколько часов в интернете включено"},
        {"Edit2", "Сколько часов в интернете включено"},
        {"Label7", "Когда вы израсходуете столько процентов"},
        {"Spin3", "Когда вы израсходуете столько процентов"},
        {"Label8", "Когда вы израсходуете столько процентов"},
        {"Label9", "Провайдер считает время целыми единицами"},
        {"Spin4", "Провайдер считает время целыми единицами"},
        {"Label10", "Сколько стоит одна единица времени"},
        {"Edit3", "Сколько стоит одна единица времени"},
        {"Label11", "Плата за каждое подключение"},
        {"Edit4", "Плата за каждое подключение"},
        {"Label12", "Меньше этой суммы сеанс не стоит"},
        {"Edit5", "Меньше этой суммы сеанс не стоит"},
        {"Label13", "Как подписывать суммы"},
        {"Edit6", "Как подписывать суммы"},
        {"GroupBox5", ""},
        {"GroupBox6", ""},
    };
    for (const Case& c : cases) {
        QWidget* control = Find(c.over);
        const QString expected = QString::fromUtf8(c.startsWith);
        EXPECT_TRUE(HintAfterMovingOver(control).startsWith(expected))
            << c.over << ": " << Find<QLabel>("Label1")->text().toStdString();
        // The line edit inside a spin is a widget of its own and receives the pointer itself, so
        // it has to lead to the same hint as the spin around it.
        if (auto* spin = qobject_cast<QSpinBox*>(control)) {  // the spin's own text field too
            EXPECT_TRUE(HintAfterMovingOver(spin->findChild<QLineEdit*>()).startsWith(expected))
                << c.over;
        }
        auto* hintLabel = Find<QLabel>("Label1");
        if (!expected.isEmpty()) {  // a whole hint, and one the hint area holds whole
            EXPECT_GT(hintLabel->text().size(), 60) << c.over;
            // The height the wrapped text needs at the label's width must not exceed the label's
            // own height, or the last lines would be cut off.
            EXPECT_LE(hintLabel->heightForWidth(hintLabel->width()), hintLabel->height()) << c.over;
        }
    }
}

TEST_F(PlanPageTest, FramesLieEdgeToEdgeAndEveryControlFitsItsFrame) {
    Open();
    QWidget* page = Find("TabSheet3");
    auto* period = Find<QGroupBox>("GroupBox5");
    auto* tariff = Find<QGroupBox>("GroupBox6");
    // The first frame starts in the corner and takes the full height. The second begins where the
    // first ends and fills the remaining width, so there is neither a gap nor an overlap.
    EXPECT_EQ(period->geometry(), QRect(0, 0, period->width(), page->height()));
    EXPECT_EQ(tariff->geometry(),
              QRect(period->width(), 0, page->width() - period->width(), page->height()));
    const std::pair<const char*, const char*> rows[] = {
        {"Label4", "Spin2"},  {"Label5", "Edit1"},  {"Label6", "Edit2"},
        {"Label7", "Spin3"},  {"Label9", "Spin4"},  {"Label10", "Edit3"},
        {"Label11", "Edit4"}, {"Label12", "Edit5"}, {"Label13", "Edit6"},
    };
    for (const auto& [labelName, fieldName] : rows) {
        QWidget* label = Find(labelName);
        QWidget* field = Find(fieldName);
        EXPECT_EQ(label->parentWidget(), field->parentWidget()) << labelName;
        // The area inside the frame and its title, in the coordinates that the children's
        // positions use.
        const QRect inside = field->parentWidget()->contentsRect();
        EXPECT_TRUE(inside.contains(label->geometry())) << labelName;
        EXPECT_TRUE(inside.contains(field->geometry())) << fieldName;
        // QRect::right is the last pixel that belongs to the label, so a field starting just after
        // it passes and one sharing a column fails.
        EXPECT_LT(label->geometry().right(), field->x()) << labelName;
        // Plain fields only, as the spins are sized differently. The extra 8 pixels leave room
        // around the digits of a typical price.
        if (qobject_cast<QLineEdit*>(field) != nullptr) {
            EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance("0.015") + 8)
                << fieldName;
        }
    }
    // The sign after the warning's spin.
    EXPECT_LT(Find("Spin3")->geometry().right(), Find("Label8")->x());
    EXPECT_TRUE(period->contentsRect().contains(Find("Label8")->geometry()));
    // The widest correction there is fits its field.
    auto* correction = Find<QLineEdit>("Edit1");
    EXPECT_GE(correction->width(), correction->fontMetrics().horizontalAdvance("-99:59:59") + 4);
}

TEST_F(PlanPageTest, FieldsWearTheScheme) {
    Open();
    // The scheme is chosen on another page, so its colours must reach fields that are not on show
    // when it is applied.
    Pages()->setCurrentIndex(0);
    Find<QComboBox>("ComboBox1")->setCurrentText("Ночь");
    Press("Panel6");
    const QColor accent(0x40, 0x40, 0x40), text(0x10, 0x10, 0x10);
    for (const Control& control : kControls) {
        // Spins and plain fields alike must take the scheme's accent as background and its text
        // colour for what is typed.
        const QPalette& palette = Find(control.name)->palette();
        EXPECT_EQ(palette.color(QPalette::Base), accent) << control.name;
        EXPECT_EQ(palette.color(QPalette::Text), text) << control.name;
    }
}

}  // namespace
}  // namespace orvetto
