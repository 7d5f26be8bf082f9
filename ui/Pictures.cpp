// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Pictures.h"

#include <QImageReader>

namespace orvetto {

// Decodes a picture with the named format alone; a failed read gives a null pixmap.
QPixmap ResourcePicture(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace orvetto
