#include <QApplication>

#include "app/TForm2.h"
#include "log/FileSystem.h"
#include "tracking/Clock.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Orvetto");
    QApplication::setApplicationDisplayName("Orvetto");

    std::string directory = QCoreApplication::applicationDirPath().toStdString() + '/';
    orvetto::TForm2 form2(orvetto::SystemFileSystem(), directory,
                          orvetto::MakeSystemConnectionProbe(), orvetto::SystemClock());
    form2.show();
    return QApplication::exec();
}
