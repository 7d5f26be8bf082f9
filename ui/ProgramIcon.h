// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace orvetto {

// The program's icon for the tray and the windows, from the PNGs drawn from its SVG at the sizes
// asked for, twice the 22 px of a tray among them; each is read when a size first needs it. It
// needs neither Qt's SVG icon engine, which the Windows build lacks, nor any image plugin.
QIcon ProgramIcon();

}  // namespace orvetto
