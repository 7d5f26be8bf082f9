#include <QApplication>

#include "app/InstanceGuard.h"
#include "app/ProgramFolders.h"
#include "app/TForm2.h"
#include "log/FileSystem.h"
#include "options/TForm1.h"
#include "tracking/Clock.h"
#include "ui/MessageBoxes.h"
#include "ui/TForm3.h"

namespace {

const char* const kAlreadyRunning =
    "Orvetto уже запущен! Активизируйте его двойным щелчком по его иконке в System Tray (в "
    "правом нижнем углу экрана).";

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + '/';
    const std::string dataFolder = orvetto::DataFolder(programFolder);
    std::unique_ptr<orvetto::InstanceGuard> guard = orvetto::AcquireInstanceGuard();
    std::unique_ptr<orvetto::InstanceGuard> folderLock =
        guard ? orvetto::LockDataFolder(dataFolder) : nullptr;
    if (!guard || !folderLock) {
        orvetto::Boxes().Inform(nullptr, kAlreadyRunning);
        return 0;
    }
    QApplication::setApplicationName("Orvetto");
    QApplication::setQuitOnLastWindowClosed(false);

    orvetto::TForm2 form2(orvetto::SystemFileSystem(), dataFolder,
                          orvetto::MakeSystemConnectionProbe(), orvetto::SystemClock());
    form2.SetHelpFile(orvetto::HelpFile(programFolder));
    orvetto::TForm1 form1(form2);
    orvetto::TForm3 form3;
    form2.SetDialogs(&form1, &form3);
    form2.show();
    return QApplication::exec();
}
