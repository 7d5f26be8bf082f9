// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

#include "options/SchemeRec.h"
#include "support/OptionFixtures.h"
#include "support/TempDir.h"

namespace orvetto::test {

// The scheme "Ночь" as its file holds it: five colours, white and four greys.
inline const std::vector<unsigned char> kNightBytes = {0xFF, 0xFF, 0xFF, 0,    0x10, 0x10, 0x10,
                                                       0,    0x20, 0x20, 0x20, 0,    0x30, 0x30,
                                                       0x30, 0,    0x40, 0x40, 0x40, 0};

// A data folder for the settings dialog's tests: the designed scheme and "Ночь", each in its
// file, and the user's configuration inside the folder, so that no test touches the real one.
inline void PrepareDialogFolder(const TempDir& dir) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    dir.Write("Кирпич.color", SchemeFileBytes(kBrickScheme));
    dir.Write("Ночь.color", kNightBytes);
}

}  // namespace orvetto::test
