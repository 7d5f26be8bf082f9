#pragma once

#include <QIcon>

namespace orvetto {

// The program's icon for the tray and the windows: drawn from its SVG at any size (crisp at a
// 22 px tray and at twice the scale), with the hicolor PNGs where no SVG renderer is installed.
QIcon ProgramIcon();

}  // namespace orvetto
