// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace orvetto {

// The program's icon for the tray and the windows: drawn from its SVG at any size (crisp at a
// 22 px tray and at twice the scale), or from the hicolor PNGs where Qt has no SVG icon engine.
QIcon ProgramIcon();

}  // namespace orvetto
