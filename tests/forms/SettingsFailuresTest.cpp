// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "support/CoreFixture.h"
#include "support/DialogFolder.h"
#include "support/Fakes.h"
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

// The three windows over a folder prepared first, as the program finds it at its start.
struct StartRig {
    // The order matters: prepare runs after the common folder setup, so it can overwrite files
    // made there, and before MakeCore, so the core and the windows start on the damaged files.
    // Boxes raised during this start are already collected, since boxes is a member built before
    // this body runs.
    explicit StartRig(const std::function<void(test::TempDir&)>& prepare) {
        test::PrepareDialogFolder(dir);
        prepare(dir);
        core = test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
        form2 = std::make_unique<TForm2>(*core);
        // Both are borrowed through form2, not owned by the rig, and must not be used once form2
        // is gone.
        form1 = &form2->SettingsDialog();
        form3 = &form2->AboutBox();
        form2->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
        QCoreApplication::processEvents();  // what the start leaves for the event loop
    }
    void OpenDialog() {
        // Counted before show(), so that a box raised by the opening itself is included and those
        // of the start are not.
        errorsBefore = boxes.errors.size();
        form1->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form1));
        QCoreApplication::processEvents();
    }
    // The texts of the error boxes shown, one line each.
    std::string Errors() const {
        // Separate boxes are joined by " | ", while a line break inside one box stays as it is, so
        // a test can tell two failures in one box from two boxes.
        return QStringList(boxes.errors.begin(), boxes.errors.end()).join(" | ").toStdString();
    }
    // Goes on counting after the opening: a box raised by a later Press is added too, until the
    // next OpenDialog sets a new base.
    std::size_t ErrorsSinceOpening() const { return boxes.errors.size() - errorsBefore; }
    bool Checked(const char* name) const { return form1->findChild<QCheckBox*>(name)->isChecked(); }
    void Press(const char* name) {
        auto* button = form1->findChild<ButtonPanel*>(name);
        QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
        QTest::mouseRelease(button, Qt::LeftButton, {}, {5, 5});
    }

    // Members go in reverse order, so form2 is destroyed before the core it was built on, and both
    // before the boxes, the clock and the folder.
    test::TempDir dir;
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    test::PresetBoxes boxes;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TForm2> form2;
    TForm1* form1 = nullptr;
    TForm3* form3 = nullptr;
    std::size_t errorsBefore = 0;
};

// The bytes Option.opt must hold for these settings, which lets a test compare the whole file and
// not just single fields.
std::vector<unsigned char> Stored(const TOptionRec& settings) {
    OptionRecBytes bytes = EncodeOptionRec(settings);
    return {bytes.begin(), bytes.end()};
}

TEST(SettingsFailures, ShortOptionFileLeavesTheSettingsInForceShownAndStorable) {
    StartRig rig([](test::TempDir& dir) {
        std::vector<unsigned char> shortFile = Stored(TOptionRec{});
        // The 20 bytes kept are a valid beginning, so the read fails part of the way through the
        // record and not at its first byte.
        shortFile.resize(20);
        dir.Write("Option.opt", shortFile);
    });
    EXPECT_EQ(rig.Errors(), "Read beyond end of file.");
    rig.OpenDialog();
    EXPECT_EQ(rig.ErrorsSinceOpening(), 1u);  // reported once, by the opening
    // The defaults in force, not blank controls.
    for (const char* on : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"}) {
        EXPECT_TRUE(rig.Checked(on)) << on;
    }
    EXPECT_FALSE(rig.Checked("CheckBox5"));
    EXPECT_EQ(rig.form1->findChild<QSpinBox*>("Spin")->value(), 1);
    auto* schemes = rig.form1->findChild<QComboBox*>("ComboBox1");
    EXPECT_EQ(schemes->count(), 2);
    EXPECT_EQ(schemes->currentText(), "Кирпич");

    rig.Press("Panel6");  // Применить stores what is shown: the settings in force
    // The 20-byte file has been replaced by a complete record of the defaults, so the failed read
    // did not block storing.
    EXPECT_EQ(rig.dir.Read("Option.opt"), Stored(TOptionRec{}));
    EXPECT_EQ(rig.ErrorsSinceOpening(), 1u);
}

TEST(SettingsFailures, UnwritableAutostartFolderLeavesTheOtherStepsDone) {
    // Chosen to differ from the defaults seen in the test above: scheme Ночь instead of Кирпич,
    // interval 7 instead of 1, three boxes off and CheckBox5 on. A control left at its default
    // would therefore show up.
    TOptionRec settings;
    settings.SetSchemeName("Ночь");
    settings.ShowStatusBar = false;
    settings.MovingCaption = false;
    settings.ConfirmActions = false;
    settings.ShowOnStart = true;
    settings.SaveInterval = 7;
    StartRig rig([&](test::TempDir& dir) {
        dir.Write("config", {'x'});  // no folder can be made under a file
        test::StoreOptions(dir, [&](TOptionRec& o) { o = settings; });
    });
    EXPECT_EQ(rig.Errors(), "Failed to set data for 'Orvetto'");
    EXPECT_EQ(rig.form2->Caption()->text(), "   Orvetto");
    // isVisibleTo asks whether the bar would show with its form, so the result comes from the
    // bar's own setting and not from the state of the form.
    EXPECT_FALSE(rig.form2->findChild<QWidget*>("StatusBar")->isVisibleTo(rig.form2.get()));
    EXPECT_EQ(rig.form2->palette().color(QPalette::Window).rgb(), QColor(0x20, 0x20, 0x20).rgb());
    EXPECT_EQ(rig.core->Options().Record().SaveInterval, 7);

    rig.OpenDialog();
    EXPECT_EQ(rig.ErrorsSinceOpening(), 1u);
    EXPECT_FALSE(rig.Checked("CheckBox1"));
    EXPECT_FALSE(rig.Checked("CheckBox2"));
    EXPECT_FALSE(rig.Checked("CheckBox3"));
    EXPECT_TRUE(rig.Checked("CheckBox4"));
    EXPECT_TRUE(rig.Checked("CheckBox5"));
    EXPECT_EQ(rig.form1->findChild<QSpinBox*>("Spin")->value(), 7);
    EXPECT_EQ(rig.form1->findChild<QComboBox*>("ComboBox1")->currentText(), "Ночь");

    rig.Press("Panel2");  // ОК stores what is shown; the failure keeps the dialog open
    EXPECT_EQ(rig.dir.Read("Option.opt"), Stored(settings));
    // One box from the opening and one from ОК: the record reached the file although the autostart
    // step failed again.
    EXPECT_EQ(rig.ErrorsSinceOpening(), 2u);
    EXPECT_TRUE(rig.form1->isVisible());
}

TEST(SettingsFailures, FailuresOfSeveralStepsShowInOneBox) {
    StartRig rig([](test::TempDir& dir) {
        dir.Write("config", {'x'});
        // A single byte is too short for the record, so this start meets both failures: the
        // options cannot be read and the autostart entry cannot be written.
        dir.Write("Option.opt", {6});
    });
    // The line break, where Errors() would put " | " between boxes, is what proves a single box;
    // the failed read comes first in it.
    EXPECT_EQ(rig.Errors(), "Read beyond end of file.\nFailed to set data for 'Orvetto'");
}

}  // namespace
}  // namespace orvetto
