// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/EndOfRun.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "core/AppCore.h"
#include "platform/Autostart.h"
#include "platform/InstanceGuard.h"
#include "platform/OpenToOthers.h"
#include "platform/ProgramFolders.h"
#include "platform/RunningCopy.h"
#include "ui/MessageBoxes.h"
#include "ui/TForm2.h"
#include "ui/TimerTicks.h"

namespace {

const char* const kAlreadyRunning =
    "Orvetto уже запущен! Активизируйте его двойным щелчком по его иконке в System Tray (в "
    "правом нижнем углу экрана).";
const char* const kRunningMinimised =
    "Orvetto уже запущен! Его окно свёрнуто: разверните его на панели задач.";
// The folder that other users could write to follows.
const char* const kSharedDataFolder =
    "Файлы Orvetto могут подменить или испортить другие пользователи: им открыта для записи "
    "папка ";

// Reports and exports from the command line: they only read the log, hold no lock, make no
// window and need no display.
int RunFromCommandLine(int argc, char* argv[]) {
    auto programDataFolder = [] { return orvetto::DataFolderPath(orvetto::ProgramFolder()); };
    orvetto::PrintToStartingConsole();
    return orvetto::RunCommandLine(
        orvetto::ArgumentsInUtf8(argc, argv),
        {orvetto::SystemFileSystem(), orvetto::SystemClock(), programDataFolder,
         orvetto::DataFolderInUse, std::cout, std::cerr});
}

// A second copy of this session: a running copy with no tray brings its window to the front;
// one in the tray is pointed at.
void TellOfRunningCopy() {
    switch (orvetto::AskRunningCopyForItsWindow(orvetto::RunningCopyAddress())) {
        case orvetto::RunningCopyAnswer::Shown:
            break;
        case orvetto::RunningCopyAnswer::Minimised:
            orvetto::Boxes().Inform(nullptr, kRunningMinimised);
            break;
        default:
            orvetto::Boxes().Inform(nullptr, kAlreadyRunning);
            break;
    }
}

// What the user should know from the start about where the program runs: a second copy it
// cannot guard against, a data folder others could write to.
void WarnOfTheStart(orvetto::AppCore& core, const orvetto::InstanceGuard& guard,
                    const std::string& dataFolder) {
    if (std::string unguarded = guard.Unguarded(); !unguarded.empty()) {
        core.AddStartWarning(std::move(unguarded));
    }
    if (const std::string open = orvetto::DataFolderOpenToOthers(dataFolder); !open.empty()) {
        core.AddStartWarning(kSharedDataFolder + open);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1) {
        return RunFromCommandLine(argc, argv);
    }
    QApplication application(argc, argv);
    const std::string programFolder = orvetto::ProgramFolder();
    const std::string dataFolder = orvetto::DataFolder(programFolder);
    std::unique_ptr<orvetto::InstanceGuard> guard = orvetto::AcquireInstanceGuard();
    if (!guard) {
        TellOfRunningCopy();
        return 0;
    }
    std::unique_ptr<orvetto::InstanceGuard> folderLock = orvetto::LockDataFolder(dataFolder);
    if (!folderLock) {
        orvetto::Boxes().Inform(nullptr, kAlreadyRunning);
        return 0;
    }
    QApplication::setApplicationName("Orvetto");
    QApplication::setQuitOnLastWindowClosed(false);

    orvetto::AppCore core(orvetto::SystemFileSystem(), dataFolder,
                          orvetto::MakeSystemConnectionProbe(), orvetto::SystemClock(),
                          orvetto::MakeSystemAutostart(orvetto::SystemFileSystem()),
                          orvetto::ProgramFile());
    orvetto::TForm2 form2(core);
    // The tracker's timer is the main window's, which shows every tick.
    core.UseTicks(orvetto::CountingTicks(&form2, "MainTimer"));
    form2.SetHelpFiles(orvetto::HelpFilePlaces(programFolder));
    orvetto::WindowRequests laterCopies(orvetto::RunningCopyAddress(),
                                        [&form2] { return form2.ShowForLaterCopy(); });
    orvetto::EndOfRun endOfRun(application, [&core] { core.SaveCountedTime(); });
    WarnOfTheStart(core, *guard, dataFolder);
    form2.ShowAtStart();
    return endOfRun.ExitStatus(QApplication::exec());
}
