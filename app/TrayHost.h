#pragma once

namespace orvetto {

// Whether the desktop's tray is a host of status notifier items on the session bus, which draws
// the icon and the icon's menu itself and reports a click as one activation (it has no double
// click). When it is not, the icon is a window of the program's own in the tray, which sees
// every press, release and double click.
bool StatusNotifierHostPresent();

}  // namespace orvetto
