// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "platform/DesktopOpener.h"
#include "support/CoreFixture.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/PresetBoxes.h"
#include "support/TempDir.h"
#include "ui/ErrorReport.h"
#include "ui/TForm2.h"

namespace orvetto {
namespace {

// Sets an environment variable for the lifetime of the object, then brings the old value back.
class ScopedEnvironment {
public:
    // A null value removes the variable, while an empty but non-null one sets it to nothing. The
    // initialisers read the old state before the body changes it.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~ScopedEnvironment() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Help opened through the desktop's own opener, on a desktop whose programs are the test's:
// first none at all, then an xdg-open that notes what it was given.
TEST(DesktopOpenerTest, HelpWithNoOpenerOnTheDesktopIsReportedWithItsPath) {
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "opens through a real X desktop's services; orvetto_forms_on_x runs it";
    }
    test::TempDir dir;
    test::StoreOptions(dir, [](TOptionRec& o) { o.ShowOnStart = true; });
    const std::string bin = dir.File("bin");
    std::filesystem::create_directory(bin);
    // The folder is still empty, so a search of PATH finds no program at all.
    ScopedEnvironment path("PATH", QByteArray::fromStdString(bin));
    ScopedEnvironment config("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    // Null values unset the four variables by which a desktop is recognised, so the desktop
    // running the test doesn't influence the choice of opener.
    ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", QByteArray());
    ScopedEnvironment session("DESKTOP_SESSION", QByteArray());
    ScopedEnvironment kde("KDE_FULL_SESSION", QByteArray());
    ScopedEnvironment gnome("GNOME_DESKTOP_SESSION_ID", QByteArray());
    test::FakeClock clock{test::Day(2004, 1, 5) + test::Hms(12, 0, 0)};
    test::PresetBoxes boxes;
    const std::unique_ptr<AppCore> core =
        test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
    TForm2 form2(*core);
    const std::string help = dir.Dir() + "help.html";
    dir.Write("help.html", {'<'});

    form2.OpenHelp();
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(boxes.errors.size(), 1u);
    EXPECT_EQ(boxes.errors[0].toStdString(), ErrorBoxText(CannotOpenText(help)));

    const std::string opened = dir.File("opened");
    {
        std::ofstream opener(bin + "/xdg-open");
        // The script writes its arguments one per line to a .tmp file, then renames it, so the
        // wait below can't see a half-written one. It calls /bin/mv by full path because PATH
        // holds only the test's folder.
        opener << "#!/bin/sh\nprintf '%s\\n' \"$@\" >" << opened << ".tmp && /bin/mv " << opened
               << ".tmp " << opened << "\n";
    }
    // The stream is closed by now, so the script is complete and no longer open for writing when
    // it is run.
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    form2.OpenHelp();
    // Still one error, the first call's: the second opening added none.
    EXPECT_EQ(boxes.errors.size(), 1u);
    // The opener runs as a separate process, so its note can appear after OpenHelp returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(opened); }, 5000));
    std::ifstream given(opened);
    std::string line;
    std::getline(given, line);
    EXPECT_EQ(line, "file://" + help);
}

}  // namespace
}  // namespace orvetto
