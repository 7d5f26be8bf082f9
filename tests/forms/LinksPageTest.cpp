// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's page "Соединения": the links there are now, what it shows of Orvetto.ini's
// [Links] Count, what "Применить" and "ОК" store there and tell the probe, the choice it refuses,
// its hints, its place in the dialog and its colours.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "options/IniFile.h"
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

namespace orvetto {
namespace {

// Every kind and every answer about metering once.
const std::vector<PresentLink> kPresent = {
    {"ppp0", LinkKind::Ppp, Metered::NotReported, true},
    {"wwan0", LinkKind::Mobile, Metered::GuessYes, true},
    {"enp3s0", LinkKind::Ethernet, Metered::No, true},
    {"wlp2s0", LinkKind::WiFi, Metered::GuessNo, false},
    {"usb0", LinkKind::Other, Metered::Unknown, false},
    {"enx00e04c680001", LinkKind::Ethernet, Metered::Yes, true},
};

// Orvetto.ini with a comment and the sections around [Links], its Count put in.
std::string IniWithCount(const std::string& count) {
    return "; written by hand\n"
           "[Tray]\n"
           "ShowRunningTime=false\n"
           "\n"
           "[Links]\n"
           "Count=" +
           count +
           "\n"
           "\n"
           "[Plan]\n"
           "StartDay=15\n";
}

// Count's entries of a text of them without blanks.
std::vector<std::string> EntriesOf(const std::string& count) {
    std::vector<std::string> entries;
    for (std::size_t start = 0; start <= count.size();) {
        const std::size_t end = std::min(count.find(',', start), count.size());
        entries.push_back(count.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

class LinksPageTest : public ::testing::Test {
protected:
    LinksPageTest() { test::PrepareDialogFolder(dir); }
    // The windows over the folder as it is and the links of kPresent, the dialog not yet open;
    // those of an earlier opening go first, in the order they were made.
    void Build() {
        form2.reset();
        core.reset();
        auto fakeProbe = std::make_unique<test::FakeProbe>();
        probe = fakeProbe.get();
        probe->SetPresent(kPresent);
        core = test::MakeCore(dir.Dir(), std::move(fakeProbe), clock);
        form2 = std::make_unique<TForm2>(*core);
        form2->SetTrayAvailability([] { return true; });
        form1 = &form2->SettingsDialog();
        form2->show();
    }
    // The dialog open on the links' page.
    void Open() {
        Build();
        ShowDialog();
    }
    void OpenOver(const std::string& ini) {
        dir.WriteText(kIniFileName, ini);
        Open();
    }
    void ShowDialog() {
        form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1));
        Pages()->setCurrentIndex(3);
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        T* widget = form1->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTabWidget* Pages() const { return Find<QTabWidget>("PageControl1"); }
    QTableWidget* List() const { return Find<QTableWidget>("LinksList"); }
    QLineEdit* Names() const { return Find<QLineEdit>("LinkNames"); }
    QTableWidgetItem* Row(const char* link) const {
        const QList<QTableWidgetItem*> rows = List()->findItems(link, Qt::MatchExactly);
        EXPECT_EQ(rows.size(), 1) << link;
        return rows.value(0);
    }
    // The links whose rows show checked, and of those the ones held by the field.
    std::vector<std::string> RowsChecked(bool heldOnly) const {
        std::vector<std::string> names;
        for (int row = 0; row < List()->rowCount(); ++row) {
            const QTableWidgetItem* link = List()->item(row, 0);
            const bool held = !(link->flags() & Qt::ItemIsEnabled);
            if (link->checkState() == Qt::Checked && (held || !heldOnly)) {
                names.push_back(link->text().toStdString());
            }
        }
        return names;
    }
    // A click on the check box of a link's row, where the style draws it, the row scrolled into
    // sight first.
    void ClickRowBox(const char* link) {
        QTableWidget* list = List();
        list->scrollToItem(Row(link));
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(Row(link));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    }
    void ClickBox(const char* name) {
        auto* box = Find<QCheckBox>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, {6, box->height() / 2});
    }
    void TypeNames(const char* keys) {
        Names()->clear();
        QTest::keyClicks(Names(), keys);
    }
    void Press(const char* name) {
        auto* button = Find<ButtonPanel>(name);
        QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
        QTest::mouseRelease(button, Qt::LeftButton, {}, {5, 5});
    }

    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    test::PresetBoxes boxes;
    test::FakeProbe* probe = nullptr;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form2;
    TForm1* form1 = nullptr;
};

TEST_F(LinksPageTest, IsTheFourthPageAndFitsTheDialog) {
    Open();
    QTabWidget* pages = Pages();
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(3), "Соединения");
    EXPECT_EQ(pages->widget(3)->objectName(), "TabSheet4");
    EXPECT_EQ(Find("Client")->size(), QSize(317, 283));
    EXPECT_EQ(pages->geometry().height(), 143);
    QTabBar* tabs = pages->tabBar();  // every tab in sight, none behind scroll buttons
    EXPECT_LE(tabs->sizeHint().width(), pages->width());
    for (int tab = 0; tab < pages->count(); ++tab) {
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tab))) << tab;
    }

    QWidget* page = Find("TabSheet4");
    auto* box = Find<QGroupBox>("GroupBox7");
    EXPECT_EQ(box->geometry(), page->rect());
    for (const char* name : {"CheckBox6", "CheckBox7", "LinksList", "Label14", "LinkNames"}) {
        EXPECT_TRUE(box->contentsRect().contains(Find(name)->geometry())) << name;
    }
    EXPECT_LE(Find("CheckBox7")->geometry().bottom(), List()->y());
    EXPECT_LE(List()->geometry().bottom(), Names()->y());
    EXPECT_LT(Find("Label14")->geometry().right(), Names()->x());
    // The rows' columns fit the list beside its scroll bar, and two rows show whole.
    QTableWidget* list = List();
    EXPECT_LE(list->horizontalHeader()->length(), list->viewport()->width());
    for (int row = 0; row < list->rowCount(); ++row) {
        for (int column = 1; column < list->columnCount(); ++column) {
            EXPECT_GE(list->columnWidth(column),
                      list->fontMetrics().horizontalAdvance(list->item(row, column)->text()))
                << row << " " << column;
        }
    }
    EXPECT_LE(list->visualItemRect(list->item(1, 0)).bottom(), list->viewport()->height());
}

TEST_F(LinksPageTest, ShowsTheLinksThereAreNowWithTheirKindsAndMetering) {
    Open();
    struct Shown {
        const char* name;
        const char* kind;
        const char* metered;
        const char* up;
    };
    const Shown rows[] = {
        {"ppp0", "PPP", "—", "есть"},
        {"wwan0", "Мобильная", "вероятно да", "есть"},
        {"enp3s0", "Ethernet", "нет", "есть"},
        {"wlp2s0", "Wi-Fi", "вероятно нет", "нет"},
        {"usb0", "Другая", "неизвестно", "нет"},
        {"enx00e04c680001", "Ethernet", "да", "есть"},
    };
    QTableWidget* list = List();
    ASSERT_EQ(list->rowCount(), static_cast<int>(std::size(rows)));
    for (int row = 0; row < list->rowCount(); ++row) {
        const Shown& expected = rows[row];
        const char* texts[] = {expected.name, expected.kind, expected.metered, expected.up};
        ASSERT_EQ(list->columnCount(), static_cast<int>(std::size(texts)));
        for (int column = 0; column < list->columnCount(); ++column) {
            EXPECT_EQ(list->item(row, column)->text(), QString::fromUtf8(texts[column]))
                << expected.name << " " << column;
        }
        EXPECT_EQ(list->item(row, 0)->checkState(), Qt::Unchecked) << expected.name;
    }
    const QStringList headers = {"Соединение", "Тип", "Лимитное", "Связь"};
    for (int column = 0; column < list->columnCount(); ++column) {
        EXPECT_EQ(list->horizontalHeaderItem(column)->text(), headers[column]);
    }
    EXPECT_EQ(Find<QCheckBox>("CheckBox6")->text(), "PPP-соединения (модем, PPPoE, VPN)");
    EXPECT_EQ(Find<QCheckBox>("CheckBox7")->text(), "Лимитные соединения");
    EXPECT_EQ(Find<QLabel>("Label14")->text(), "Другие имена:");
}

// The links are asked for as the dialog opens, each time, and not before.
TEST_F(LinksPageTest, AsksForTheLinksAsTheDialogOpens) {
    Build();
    EXPECT_EQ(List()->rowCount(), 0);
    ShowDialog();
    EXPECT_EQ(List()->rowCount(), static_cast<int>(kPresent.size()));
    Press("Panel5");  // Отмена
    probe->SetPresent({{"wwan1", LinkKind::Mobile, Metered::Yes, true}});
    ShowDialog();
    ASSERT_EQ(List()->rowCount(), 1);
    EXPECT_EQ(List()->item(0, 0)->text(), "wwan1");
}

TEST_F(LinksPageTest, BoxesShowTheStoredCount) {
    struct Case {
        const char* count;  // nullptr: no Orvetto.ini
        bool ppp;
        bool metered;
        std::vector<std::string> checked;
        std::vector<std::string> held;  // checked through the field's patterns
        const char* names;
    };
    const Case cases[] = {
        {nullptr, true, false, {}, {}, ""},
        {"ppp,metered,wwan*", true, true, {"wwan0"}, {"wwan0"}, "wwan*"},
        {"metered, enp3s0 ,usb1", false, true, {"enp3s0"}, {}, "usb1"},
        {"en*,enp3s0,wlp2s0",
         false,
         false,
         {"enp3s0", "wlp2s0", "enx00e04c680001"},
         {"enp3s0", "enx00e04c680001"},
         "en*"},
        {"usb[0-9],ppp0,wwan?",
         false,
         false,
         {"ppp0", "wwan0", "usb0"},
         {"wwan0", "usb0"},
         "usb[0-9], wwan?"},
    };
    for (const Case& c : cases) {
        dir.Remove(kIniFileName);
        if (c.count != nullptr) {
            dir.WriteText(kIniFileName, IniWithCount(c.count));
        }
        Open();
        const char* count = c.count != nullptr ? c.count : "(none)";
        EXPECT_EQ(Find<QCheckBox>("CheckBox6")->isChecked(), c.ppp) << count;
        EXPECT_EQ(Find<QCheckBox>("CheckBox7")->isChecked(), c.metered) << count;
        EXPECT_EQ(RowsChecked(false), c.checked) << count;
        EXPECT_EQ(RowsChecked(true), c.held) << count;
        EXPECT_EQ(Names()->text().toStdString(), c.names) << count;
    }
}

// What the page stores replaces Count alone, the probe is told the links, and the next opening
// shows them.
TEST_F(LinksPageTest, StoresTheChosenLinksInCountWithTheOtherLinesKept) {
    struct Case {
        const char* countBefore;
        std::vector<const char*> boxesClicked;
        std::vector<const char*> rowsClicked;
        const char* typed;  // nullptr: the field left as it is
        const char* countAfter;
    };
    const Case cases[] = {
        {"ppp", {"CheckBox7"}, {"wwan0"}, "usb*", "ppp,metered,wwan0,usb*"},
        {"ppp,metered,wwan*", {"CheckBox6"}, {}, "", "metered"},
        {"ppp", {"CheckBox6"}, {"wlp2s0", "enp3s0"}, nullptr, "enp3s0,wlp2s0"},
        // A row the field names is held and stored through the field, each name once.
        {"ppp", {}, {"usb0"}, "usb0, tun*, usb0", "ppp,usb0,tun*"},
        // A click on a held row changes nothing: its own box stays empty.
        {"ppp,wwan*", {}, {"wwan0"}, "", "ppp"},
        // A row's own choice comes back once the field no longer matches it.
        {"ppp,enp3s0,en*", {}, {}, "", "ppp,enp3s0"},
        {"wwan0", {"CheckBox6"}, {"wwan0"}, "ppp", "ppp"},
    };
    for (const Case& c : cases) {
        OpenOver(IniWithCount(c.countBefore));
        for (const char* box : c.boxesClicked) {
            ClickBox(box);
        }
        for (const char* row : c.rowsClicked) {
            ClickRowBox(row);
        }
        if (c.typed != nullptr) {
            TypeNames(c.typed);
        }
        Press("Panel6");  // Применить
        EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
        EXPECT_EQ(dir.ReadText(kIniFileName), IniWithCount(c.countAfter)) << c.countBefore;
        EXPECT_EQ(probe->Counted(), CountedLinks::FromEntries(EntriesOf(c.countAfter)))
            << c.countAfter;

        // The next opening shows what was stored, which stores nothing new.
        Press("Panel5");  // Отмена
        ShowDialog();
        Press("Panel6");
        EXPECT_EQ(dir.ReadText(kIniFileName), IniWithCount(c.countAfter)) << c.countAfter;
    }
}

TEST_F(LinksPageTest, OkStoresTheLinksAndClosesTheDialog) {
    Open();
    ClickBox("CheckBox7");
    Press("Panel2");  // ОК
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(dir.ReadText(kIniFileName), "[Links]\nCount=ppp,metered\n");
    EXPECT_EQ(probe->Counted(), (CountedLinks{true, true, {}}));
}

// The same links in another order, or the default without Orvetto.ini, leave the file as it is.
TEST_F(LinksPageTest, StoresNothingWhileTheSameLinksAreChosen) {
    Open();
    Press("Panel6");
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
    EXPECT_FALSE(dir.Exists(kIniFileName));

    const std::string ini = IniWithCount("wwan*, usb0,metered,ppp");
    OpenOver(ini);
    EXPECT_EQ(Names()->text(), "wwan*");
    Press("Panel6");
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front().toStdString();
    EXPECT_EQ(dir.ReadText(kIniFileName), ini);
}

// With nothing chosen, storing is refused: neither Orvetto.ini nor Option.opt is written and the
// dialog stays open.
TEST_F(LinksPageTest, RefusesToStoreWithNothingChosen) {
    struct Case {
        const char* countBefore;
        const char* typed;
    };
    const Case cases[] = {
        {"ppp", ""}, {"ppp", " , ,"}, {"ppp,wwan*", ""},  // wwan0 was checked by the pattern alone
    };
    for (const Case& c : cases) {
        const std::string ini = IniWithCount(c.countBefore);
        OpenOver(ini);
        const std::vector<unsigned char> options = dir.Read("Option.opt");
        ClickBox("CheckBox6");
        TypeNames(c.typed);
        Find<QCheckBox>("CheckBox2")->setChecked(false);
        const std::size_t errorsBefore = boxes.errors.size();
        Press("Panel2");  // ОК
        ASSERT_EQ(boxes.errors.size(), errorsBefore + 1) << c.countBefore;
        EXPECT_EQ(boxes.errors.back(), "Выберите хотя бы одно соединение.");
        EXPECT_TRUE(form1->isVisible());
        EXPECT_EQ(dir.ReadText(kIniFileName), ini);
        EXPECT_EQ(dir.Read("Option.opt"), options);
    }
}

TEST_F(LinksPageTest, HintsExplainEachControl) {
    Open();
    QTableWidget* list = List();
    const std::pair<QWidget*, const char*> cases[] = {
        {Find("CheckBox6"), "Orvetto считает время подключений через модем"},
        {Find("CheckBox7"), "Orvetto считает время соединений, которые система называет"},
        {list, "Соединения, которые есть у вас сейчас."},
        {list->viewport(), "Соединения, которые есть у вас сейчас."},
        {list->horizontalHeader(), "Соединения, которые есть у вас сейчас."},
        {Find("Label14"), "Имена соединений через запятую"},
        {Names(), "Имена соединений через запятую"},
        {Find("GroupBox7"), ""},
    };
    auto* hintLabel = Find<QLabel>("Label1");
    for (const auto& [control, startsWith] : cases) {
        const QString hint = test::HintAfterMovingOver(form1, control);
        EXPECT_TRUE(hint.startsWith(QString::fromUtf8(startsWith)))
            << control->objectName().toStdString() << ": " << hint.toStdString();
        if (*startsWith != '\0') {  // a whole hint, and one the hint area holds whole
            EXPECT_GT(hint.size(), 60);
            EXPECT_LE(hintLabel->heightForWidth(hintLabel->width()), hintLabel->height())
                << hint.toStdString();
        }
    }
}

TEST_F(LinksPageTest, ListAndFieldWearTheScheme) {
    Open();
    Pages()->setCurrentIndex(0);
    Find<QComboBox>("ComboBox1")->setCurrentText("Ночь");
    Press("Panel6");
    const QColor window(0x20, 0x20, 0x20), accent(0x40, 0x40, 0x40), text(0x10, 0x10, 0x10);
    EXPECT_EQ(Names()->palette().color(QPalette::Base), accent);
    EXPECT_EQ(Names()->palette().color(QPalette::Text), text);
    // The list like the main window's table: rows on the window's colour, the header row on the
    // accent colour.
    QTableWidget* list = List();
    EXPECT_EQ(list->palette().color(QPalette::Base), window);
    const QImage header = list->horizontalHeader()->grab().toImage();
    EXPECT_EQ(header.pixelColor(header.width() / 2, 1), accent);
}

}  // namespace
}  // namespace orvetto
