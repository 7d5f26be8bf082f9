// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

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

// Each test gets its own folder, with the settings dialog already open beside the main window.
// form1 and form3 are borrowed from form2 and valid only while it lives. form2 is declared after
// core, so that it is destroyed before the core it was built on.
class TForm1Test : public ::testing::Test {
protected:
    TForm1Test() {
        test::PrepareDialogFolder(dir);
        core = test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
        form2 = std::make_unique<TForm2>(*core);
        form2->SetTrayAvailability([] { return true; });
        form1 = &form2->SettingsDialog();
        form3 = &form2->AboutBox();
        form2->show();
        form1->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form1));
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return form1->findChild<T*>(name);
    }
    ButtonPanel* Button(const char* name) const { return Find<ButtonPanel>(name); }
    void Press(const char* name, Qt::MouseButton button = Qt::LeftButton,
               QPoint releaseAt = {5, 5}) {
        QTest::mousePress(Button(name), button, {}, {5, 5});
        QTest::mouseRelease(Button(name), button, {}, releaseAt);
    }
    std::vector<unsigned char> Stored() const { return dir.Read("Option.opt"); }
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

TEST_F(TForm1Test, OpensShowingWhatIsStored) {
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), 2);
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "Кирпич");
    EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox5")->isChecked());
    // The spin box is on the second page, which is not shown yet; findChild reaches the children
    // of hidden pages too, so its value can be read without changing the page.
    EXPECT_EQ(Find<QSpinBox>("Spin")->value(), 1);
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
}

TEST_F(TForm1Test, ButtonsStoreOrNot) {
    const std::vector<unsigned char> before = Stored();
    // The box is changed before each press, since an unchanged one would hide the difference
    // between storing and not storing. Panel5 and Zakr must leave the file byte for byte as it
    // was; Panel6 stores and leaves the dialog open, Panel2 stores and closes it.
    Find<QCheckBox>("CheckBox2")->setChecked(false);
    Press("Panel5");  // Отмена
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(Stored(), before);

    form1->show();
    EXPECT_TRUE(Find<QCheckBox>("CheckBox2")->isChecked());  // the next opening shows the stored
    Find<QCheckBox>("CheckBox2")->setChecked(false);
    Press("Zakr");
    EXPECT_EQ(Stored(), before);

    form1->show();
    Find<QCheckBox>("CheckBox2")->setChecked(false);
    Press("Panel6");  // Применить
    EXPECT_TRUE(form1->isVisible());
    // Byte 22 of the file holds the option of CheckBox2. The main window takes the change up at
    // once: its caption is back at the plain, unmoved text.
    EXPECT_EQ(Stored()[22], 0);
    EXPECT_EQ(form2->Caption()->text(), "   Orvetto");

    Find<QCheckBox>("CheckBox2")->setChecked(true);
    Press("Panel2", Qt::LeftButton, {-200, 300});  // ОК, released far off the panel
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(Stored()[22], 1);
}

TEST_F(TForm1Test, OtherButtonsDoNothing) {
    const std::vector<unsigned char> before = Stored();
    // Without a pending change, an unwanted store would write the same bytes again and the
    // comparison at the end could not notice it.
    Find<QCheckBox>("CheckBox1")->setChecked(false);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(Button("Panel2"), button, {}, {5, 5});
        EXPECT_EQ(Button("Panel2")->BevelState(), Bevel::Raised);
        QTest::mouseRelease(Button("Panel2"), button, {}, {5, 5});
    }
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(Stored(), before);
}

TEST_F(TForm1Test, SpinTextIsBroughtIntoRange) {
    const std::pair<const char*, unsigned char> cases[] = {{"75", 60}, {"", 1}, {"7", 7}};
    // The text goes in through the inner line edit, since QSpinBox::setValue would bound the
    // number before the dialog saw it. 75 comes down to 60, the empty text gives 1 and not the 60
    // stored just before, and 7 reaches byte 26 unchanged.
    auto* edit = Find<QSpinBox>("Spin")->findChild<QLineEdit*>();
    for (const auto& [text, stored] : cases) {
        edit->setText(text);
        Press("Panel6");
        EXPECT_EQ(Stored()[26], stored) << text;
    }
}

TEST_F(TForm1Test, SchemeChangePaintsAllThreeWindowsAtOnce) {
    Find<QComboBox>("ComboBox1")->setCurrentText("Ночь");
    Press("Panel6");
    const QColor window(0x20, 0x20, 0x20);
    EXPECT_EQ(form1->palette().color(QPalette::Window), window);
    EXPECT_EQ(form2->palette().color(QPalette::Window), window);
    // form3 has not been shown in this test, yet its palette must change as well: the scheme
    // reaches hidden windows too.
    EXPECT_EQ(form3->palette().color(QPalette::Window), window);
    EXPECT_EQ(form2->Caption()->palette().color(QPalette::Window), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "Ночь");
}

TEST_F(TForm1Test, HintsExplainTheControlUnderThePointer) {
    struct Case {
        const char* over;
        const char* startsWith;
    };
    // Only the beginning of a hint is compared. Neighbouring controls can share one hint, as
    // Label2 does with ComboBox1, CheckBox2 with Panel4 and Spin with GroupBox4.
    const Case cases[] = {
        {"Label2", "Выберите из списка цветовую схему"},
        {"ComboBox1", "Выберите из списка цветовую схему"},  // the list keeps the hint
        {"GroupBox3", ""},
        {"CheckBox1", "Если эта опция включена, то главное окно"},
        {"CheckBox2", "При включенной опции заголовок главного окна двигается."},
        {"Panel4", "При включенной опции заголовок главного окна двигается."},
        {"Panel2", "Нажмите, чтобы применить изменённые вами опции и закрыть окно настроек."},
        {"Panel5", "Нажмите эту кнопку, чтобы закрыть окно настроек."},
        {"Panel6", "Нажмите, чтобы применить изменённые вами опции."},
        {"Panel1", ""},
        {"CheckBox3", "Если вы что-то удаляете"},
        {"CheckBox4", "Если опция включена, то при загрузке Windows"},
        {"CheckBox5", "При включенной опции Orvetto не прячится в System Tray  при запуске"},
        {"Panel3", ""},
        {"Spin", "Когда вы подключены к интернету"},
        {"GroupBox2", ""},
        {"GroupBox4", "Когда вы подключены к интернету"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(HintAfterMovingOver(Find(c.over)).startsWith(QString::fromUtf8(c.startsWith)))
            << c.over << ": " << Find<QLabel>("Label1")->text().toStdString();
    }
    EXPECT_TRUE(HintAfterMovingOver(Find("CheckBox2")).contains("\"тормозить\""));
    EXPECT_EQ(HintAfterMovingOver(Find<QTabWidget>("PageControl1")->tabBar()), "");
}

// Unlike the check boxes, which a new opening sets back to the stored values, the page is not
// undone by cancelling.
TEST_F(TForm1Test, PageShownIsKeptBetweenOpenings) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Press("Panel5");
    form1->show();
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 1);
}

// The columns of a widget's picture that hold no ink of its text: [first, last] of the widest run
// of blank columns between two inked ones.
std::pair<int, int> WidestBlankRun(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    // The corner pixel stands for the background, so the text must leave that corner free; any
    // other colour in a column, even a smoothed edge of a letter, counts as ink.
    const QColor background = image.pixelColor(0, 0);
    std::vector<bool> inked(static_cast<std::size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background) {
                inked[static_cast<std::size_t>(x)] = true;
            }
        }
    }
    // {0, -1} is a run of width 0, returned when no gap is found. A run counts only if an inked
    // column ends it and it does not start at column 0, so the margins on both sides drop out.
    // With ink in columns 2 and 7 only, runStart is 3 and the length at x = 7 is 4, giving {3, 6}.
    // Of equal runs the first is kept.
    std::pair<int, int> widest{0, -1};
    int runStart = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (!inked[static_cast<std::size_t>(x)]) {
            runStart = runStart < 0 ? x : runStart;
        } else if (runStart >= 0) {
            if (x - runStart > widest.second - widest.first + 1 && runStart > 0) {
                widest = {runStart, x - 1};
            }
            runStart = -1;
        }
    }
    return widest;
}

TEST_F(TForm1Test, SpinLiesOverTheBlanksAndBothWordsReadWhole) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* label = Find<QLabel>("Label3");
    auto* spin = Find("Spin");
    EXPECT_EQ(label->text(), "Запись в файл через каждые            секунд");
    EXPECT_EQ(spin->size(), QSize(35, 22));
    const auto [first, last] = WidestBlankRun(label);
    // Brings the spin box into the label's coordinates, which works while both have the same
    // parent. Both ends are inclusive: QRect::right is the last column covered, just as last is
    // the last blank one.
    const int spinLeft = spin->x() - label->x();
    const int spinRight = spin->geometry().right() - label->x();
    EXPECT_GE(spinLeft, first);
    EXPECT_LE(spinRight, last);
}

// The share of a picture's pixels inside box that are exactly colour.
double ShareOf(const QImage& image, const QRect& box, const QColor& colour) {
    // Both edges of the box are inclusive, so exactly width times height pixels are looked at. The
    // box must not be empty and must lie inside the picture; its coordinates match those of a
    // grabbed widget only at a device pixel ratio of 1.
    int same = 0;
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            same += image.pixel(x, y) == colour.rgb() ? 1 : 0;
        }
    }
    return static_cast<double>(same) / (box.width() * box.height());
}

TEST_F(TForm1Test, SchemeListAndSpinButtonsWearTheScheme) {
    Find<QComboBox>("ComboBox1")->setCurrentText("Ночь");
    Press("Panel6");
    const QColor panel(0x30, 0x30, 0x30), accent(0x40, 0x40, 0x40);
    auto* list = Find<QComboBox>("ComboBox1");
    const QImage face = list->grab().toImage();
    // The face left of the arrow button, inside the frame: the list's colour, no shading.
    EXPECT_GT(ShareOf(face, QRect(1, 1, list->width() - 30, list->height() - 2), panel), 0.8);
    // These two pixels are opposite corners of the box just measured: its right edge is 1 + (width
    // - 30) - 1 = width - 30, its bottom height - 2. They catch a frame or shading too thin to
    // change the share much.
    EXPECT_EQ(face.pixel(1, 1), panel.rgb());
    EXPECT_EQ(face.pixel(list->width() - 30, list->height() - 2), panel.rgb());
    list->showPopup();
    QAbstractItemView* items = list->view();
    for (int row = 0; row < list->count(); ++row) {
        EXPECT_EQ(items->visualRect(items->model()->index(row, 0)).height(), 13) << row;
    }
    list->hidePopup();

    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* spin = Find("Spin");
    const QImage buttons = spin->grab().toImage();
    EXPECT_GT(ShareOf(buttons, QRect(spin->width() - 12, 0, 12, spin->height()), accent), 0.7);
}

TEST_F(TForm1Test, NoControlIsInTheTabOrder) {
    for (QWidget* control : form1->findChildren<QWidget*>()) {
        // The mask finds the Tab bit inside combined policies too, such as Qt::StrongFocus.
        EXPECT_FALSE(control->focusPolicy() & Qt::TabFocus)
            << control->objectName().toStdString() << " " << control->metaObject()->className();
    }
    form1->activateWindow();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(form1, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == nullptr || focused == form1) << focused->objectName().toStdString();
    }
}

TEST_F(TForm1Test, GroupBoxesLieEdgeToEdgeOnTheirPages) {
    auto* page1 = Find("TabSheet1");
    EXPECT_EQ(Find("GroupBox1")->geometry(), QRect(0, 0, page1->width(), 41));
    EXPECT_EQ(Find("GroupBox3")->geometry(), QRect(0, 41, page1->width(), page1->height() - 41));
    // A QTabWidget sizes a page when it becomes the current one, so the boxes of the second page
    // can be measured only after this switch.
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* page2 = Find("TabSheet2");
    EXPECT_EQ(Find("GroupBox4")->geometry(), QRect(0, 0, page2->width(), page2->height() - 75));
    EXPECT_EQ(Find("GroupBox2")->geometry(), QRect(0, page2->height() - 75, page2->width(), 75));
}
}  // namespace
}  // namespace orvetto
