// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramIcon.h"

namespace orvetto {

QIcon ProgramIcon() {
    QIcon icon(QStringLiteral(":/orvetto.svg"));
    if (icon.isNull()) {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
        }
    }
    return icon;
}

}  // namespace orvetto
