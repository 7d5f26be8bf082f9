// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFolders.h"

#include <unistd.h>

#include <QStandardPaths>
#include <filesystem>

#include "base/Config.h"
#include "platform/DesktopOpener.h"
#include "platform/PrivateFolders.h"

namespace orvetto {

// Finds the program's own file, the folder for its data and the places its help file may be.
// DataFolder takes its path from DataFolderPath and adds only the making of the folder, so the
// choice between the two places is made once.
std::string ProgramFile() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without an error, so a full buffer counts as unknown: 4095 bytes
    // are kept, 4096 give an empty answer.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
        return {};
    }
    path.resize(static_cast<std::size_t>(length));
    return path;
}

std::string DataFolderPath(const std::string& executableFolder) {
    // Compared as text, so the folder must come with its closing slash.
    const bool installed =
        executableFolder.empty() || executableFolder == ORVETTO_INSTALLED_BIN_DIR "/";
    if (!installed && ::access(executableFolder.c_str(), W_OK) == 0) {
        return executableFolder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/Orvetto/";
}

std::string DataFolder(const std::string& executableFolder) {
    std::string folder = DataFolderPath(executableFolder);
    MakePrivateFolders(folder.substr(0, folder.size() - 1));
    return folder;
}

std::vector<std::string> HelpFilePlaces(const std::string& executableFolder) {
    std::vector<std::string> places;
    if (!executableFolder.empty()) {
        places.push_back(executableFolder + HelpFileName());
    }
    places.push_back(std::string(ORVETTO_INSTALLED_DATA_DIR "/") + HelpFileName());
    return places;
}

}  // namespace orvetto
