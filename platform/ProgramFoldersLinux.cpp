// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFolders.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <filesystem>

#include "base/Config.h"
#include "platform/DesktopOpener.h"

namespace orvetto {

std::string DataFolderPath(const std::string& executableFolder) {
    const bool installed = executableFolder == ORVETTO_INSTALLED_BIN_DIR "/";
    if (!installed && ::access(executableFolder.c_str(), W_OK) == 0) {
        return executableFolder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/Orvetto/";
}

std::string DataFolder(const std::string& executableFolder) {
    std::string folder = DataFolderPath(executableFolder);
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

std::string HelpFile(const std::string& executableFolder) {
    std::string beside = executableFolder + HelpFileName();
    if (std::filesystem::exists(beside)) {
        return beside;
    }
    return std::string(ORVETTO_INSTALLED_DATA_DIR "/") + HelpFileName();
}

}  // namespace orvetto
