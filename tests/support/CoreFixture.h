// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <memory>
#include <string>

#include "base/FileSystem.h"
#include "core/AppCore.h"
#include "platform/Autostart.h"

namespace orvetto::test {

// The program's core over a folder on disk, the system's autostart entry and the given probe
// and clock, as the program builds it.
inline std::unique_ptr<AppCore> MakeCore(const std::string& folder,
                                         std::unique_ptr<ConnectionProbe> probe,
                                         const Clock& clock) {
    return std::make_unique<AppCore>(SystemFileSystem(), folder, std::move(probe), clock,
                                     MakeSystemAutostart(SystemFileSystem()),
                                     QCoreApplication::applicationFilePath().toStdString());
}

}  // namespace orvetto::test
