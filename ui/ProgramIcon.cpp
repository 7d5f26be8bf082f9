// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramIcon.h"

namespace orvetto {

QIcon ProgramIcon() {
    QIcon icon(QStringLiteral(":/orvetto.svg"));
    // An icon made from a file's name is never null, even where no engine can draw the file (a
    // Qt without its SVG icon engine, as the Windows build is): only a drawing tells.
    if (icon.pixmap(16, 16).isNull()) {
        icon = QIcon();
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
        }
    }
    return icon;
}

}  // namespace orvetto
