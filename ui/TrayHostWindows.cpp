// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TrayHost.h"

namespace orvetto {

// The notification area of Windows reports every press, release and double click to the icon.
// Qt reports the icon's menu request on WM_CONTEXTMENU, which the shell sends on the release.
bool TrayTellsOfRightClickOnRelease() {
    return true;
}

}  // namespace orvetto
