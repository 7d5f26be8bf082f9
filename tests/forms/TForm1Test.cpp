#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/TForm2.h"
#include "options/TForm1.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/PresetBoxes.h"
#include "support/TempDir.h"
#include "ui/BevelPanel.h"
#include "ui/TForm3.h"

namespace orvetto {
namespace {

const std::vector<unsigned char> kNightBytes = {0xFF, 0xFF, 0xFF, 0,    0x10, 0x10, 0x10,
                                                0,    0x20, 0x20, 0x20, 0,    0x30, 0x30,
                                                0x30, 0,    0x40, 0x40, 0x40, 0};

class TForm1Test : public ::testing::Test {
protected:
    TForm1Test() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        dir.Write("Ночь.color", kNightBytes);
        dir.Write("Кирпич.color", test::SchemeFileBytes(kBrickScheme));
        form2 = std::make_unique<TForm2>(SystemFileSystem(), dir.Dir(),
                                         std::make_unique<test::FakeProbe>(), clock);
        form2->SetTrayAvailability([] { return true; });
        form1 = std::make_unique<TForm1>(*form2);
        form2->SetDialogs(form1.get(), &form3);
        form2->show();
        form1->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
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
    QString HintAfterMovingOver(QWidget* widget) {
        QTest::mouseMove(widget, {2, 2});
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        return Find<QLabel>("Label1")->text();
    }

    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    test::PresetBoxes boxes;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm1> form1;
    TForm3 form3;
};

TEST_F(TForm1Test, OpensShowingWhatIsStored) {
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), 2);
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "Кирпич");
    EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox5")->isChecked());
    EXPECT_EQ(Find<QSpinBox>("Spin")->value(), 1);
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
}

TEST_F(TForm1Test, ButtonsStoreOrNot) {
    const std::vector<unsigned char> before = Stored();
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
    EXPECT_EQ(Stored()[22], 0);
    EXPECT_EQ(form2->Caption()->text(), "   Orvetto");

    Find<QCheckBox>("CheckBox2")->setChecked(true);
    Press("Panel2", Qt::LeftButton, {-200, 300});  // ОК, released far off the panel
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(Stored()[22], 1);
}

TEST_F(TForm1Test, OtherButtonsDoNothing) {
    const std::vector<unsigned char> before = Stored();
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
    EXPECT_EQ(form3.palette().color(QPalette::Window), window);
    EXPECT_EQ(form2->Caption()->palette().color(QPalette::Window), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), "Ночь");
}

TEST_F(TForm1Test, HintsExplainTheControlUnderThePointer) {
    struct Case {
        const char* over;
        const char* startsWith;
    };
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

TEST_F(TForm1Test, PageShownIsKeptBetweenOpenings) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Press("Panel5");
    form1->show();
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 1);
}

}  // namespace
}  // namespace orvetto
