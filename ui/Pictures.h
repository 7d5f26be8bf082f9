// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>

namespace orvetto {

// A picture of the program's resources read in the format it is stored in, one QtGui reads
// itself ("PNG", "BMP"). A picture read by its name alone, as QPixmap and QIcon::addFile read
// them, has every image plugin asked whether it can read it, which loads them all, and QtSvg
// with the SVG plugin.
QPixmap ResourcePicture(const QString& path, const char* format);

}  // namespace orvetto
