// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QDBusAbstractAdaptor;
class QMenu;
class QObject;

namespace orvetto {

// The tray's menu as a com.canonical.dbusmenu for a panel to draw: the menu's actions are its
// items, chosen through the bus as by a click. The interface goes on holder, which the caller
// registers on the bus; aboutToShow runs when the panel is about to draw the menu.
QDBusAbstractAdaptor* ExportMenu(QObject* holder, QMenu* menu, std::function<void()> aboutToShow);

}  // namespace orvetto
