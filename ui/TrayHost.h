// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace orvetto {

// Whether the desktop's tray is a host of status notifier items on the session bus, which draws
// the icon and the icon's menu itself and reports a click as one activation (it has no double
// click). When it is not, the icon is a window of the program's own in the tray, which sees
// every press, release and double click.
//
// Asked once, before the icon exists; afterwards followed from the bus's notices about the
// host's name, never by a call: a host calls the icon while it takes it on, and a call of ours
// waiting on the host then would keep both waiting.
class StatusNotifierHost final : public QObject {
public:
    explicit StatusNotifierHost(QObject* parent);

    bool Present() const { return present_; }

private:
    bool present_ = false;
};

// Whether the tray tells of a right click only once the button is up, as the notification area
// of Windows does: the menu then opens at once, since no release is left to wait for. An icon of
// the program's own in an XEmbed tray tells of the press, and the menu waits for the release.
bool TrayTellsOfRightClickOnRelease();

}  // namespace orvetto
