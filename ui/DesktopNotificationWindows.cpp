// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DesktopNotification.h"

namespace orvetto {

// Windows always has the taskbar's notification area, whose balloons tell the program's messages.
bool NotifyDesktop(const QString& /*title*/, const QString& /*text*/) {
    return false;
}

}  // namespace orvetto
