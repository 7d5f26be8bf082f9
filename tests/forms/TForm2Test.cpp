#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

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

const QString kQuitQuestion =
    "Если закрыть Orvetto, то он не сможет следить за подключением к интернету.\n"
    "Вы действительно хотите закрыть Orvetto?";

// A main window over a fresh folder, a fake probe and clock, and boxes with preset answers.
struct MainWindowRig {
    MainWindowRig() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
        auto probe = std::make_unique<test::FakeProbe>();
        probe_ = probe.get();
        form = std::make_unique<TForm2>(SystemFileSystem(), dir.Dir(), std::move(probe), clock);
        form1 = std::make_unique<TForm1>(*form);
        form->SetDialogs(form1.get(), &form3);
    }
    void ShowAndPaint() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(50);
    }
    void Store(const std::function<void(TOptionRec&)>& edit) const {
        test::StoreOptions(dir, edit);
    }
    template <typename T>
    T* Find(const char* name) const {
        return form->findChild<T*>(name);
    }

    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    test::FakeProbe* probe_ = nullptr;
    test::PresetBoxes boxes;
    std::unique_ptr<TForm2> form;
    std::unique_ptr<TForm1> form1;
    TForm3 form3;
};

class TForm2Test : public ::testing::Test, protected MainWindowRig {};

TEST_F(TForm2Test, FirstPaintHidesIntoTheTrayUnlessShownOnStart) {
    ShowAndPaint();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->TrayIcon()->isVisible());
    form->show();
    QTest::qWait(50);
    EXPECT_TRUE(form->isVisible());  // only the first paint hides
}

TEST_F(TForm2Test, ShownOnStartStaysShown) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    ShowAndPaint();
    EXPECT_TRUE(form->isVisible());
    form->hide();
    form->show();
    QTest::qWait(50);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(TForm2Test, QuittingAsksFirstAndOnlyYesEndsTheProgram) {
    struct Case {
        bool confirm;
        std::deque<bool> answers;
        bool closes;
        std::size_t questions;
    };
    const Case cases[] = {
        {true, {true}, true, 1},
        {true, {false}, false, 1},
        {true, {}, false, 1},  // the box closed without an answer
        {false, {}, true, 0},
    };
    for (const Case& c : cases) {
        MainWindowRig fresh;
        fresh.Store([&](TOptionRec& o) {
            o.ConfirmActions = c.confirm;
            o.ShowOnStart = true;
        });
        fresh.ShowAndPaint();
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

TEST_F(TForm2Test, CloseButtonOnlyHidesAndNeverAsks) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    ShowAndPaint();
    QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.confirms.empty());
    EXPECT_TRUE(form->TrayIcon()->isVisible());
}

TEST_F(TForm2Test, TrayDoubleClickShowsTheWindowAndClosesTheDialogs) {
    ShowAndPaint();
    form1->show();
    form3.show();
    form->WMTrayIcon(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form1->isVisible());
    form->WMTrayIcon(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form1->isVisible());
    EXPECT_FALSE(form3.isVisible());
}

TEST_F(TForm2Test, TrayContextClosesTheSettingsAndOpensThePopup) {
    ShowAndPaint();
    form1->show();
    form3.show();
    form->WMTrayIcon(QSystemTrayIcon::Context);
    auto* popup = Find<QMenu>("PopupMenu1");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(form1->isVisible());
    EXPECT_TRUE(form3.isVisible());
    EXPECT_EQ(popup->defaultAction()->objectName(), "N21");
    QStringList texts;
    for (QAction* action : popup->actions()) {
        texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"Открыть Orvetto", "Справка", "Выход"}));
    popup->hide();
}

TEST_F(TForm2Test, MovingCaptionStartsAgainOnEveryShowAndStopsWhenOff) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    ShowAndPaint();
    auto* capt = form->Caption();
    QTest::qWait(1100);
    EXPECT_TRUE(capt->text().startsWith("   "));
    EXPECT_NE(capt->text(), "   Orvetto");

    form->hide();
    Store([](TOptionRec& o) {
        o.ShowOnStart = true;
        o.MovingCaption = false;
    });
    form->show();
    QTest::qWait(600);
    EXPECT_EQ(capt->text(), "   Orvetto");
}

TEST_F(TForm2Test, HiddenStatusBarLeavesTheBottomToTheTotals) {
    Store([](TOptionRec& o) { o.ShowOnStart = true; });
    ShowAndPaint();
    auto* result = Find<QWidget>("Result");
    auto* table = Find<QWidget>("Table");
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

TEST_F(TForm2Test, TrayToolTipShowsTheRunningTimeWhileConnected) {
    auto* timer = Find<QTimer>("MainTimer");
    timer->stop();
    auto tick = [&] {
        clock.AdvanceMilliseconds(500);
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    };
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto");
    probe_->Set(1);
    tick();
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto\nПодключено в течении 0:00:00");
    for (int i = 0; i < 2 * 754; ++i) {
        tick();
    }
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto\nПодключено в течении 0:12:34");
    EXPECT_EQ(Find<QLabel>("StatusBar")->text(), "  Подключено в течении 0:12:34");
    probe_->Set(2);
    tick();
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Orvetto");
}

TEST_F(TForm2Test, ControlsCarryTheirNamesAndPlaces) {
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

}  // namespace
}  // namespace orvetto
