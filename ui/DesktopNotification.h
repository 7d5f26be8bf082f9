// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace orvetto {

// A message of the program shown by the desktop's notification service
// (org.freedesktop.Notifications on the session bus), for desktops where the tray shows no
// balloon of its own. Sent without waiting for an answer; false where there is no such service.
bool NotifyDesktop(const QString& title, const QString& text);

}  // namespace orvetto
