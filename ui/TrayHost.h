// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvetto {

// Whether the tray tells of a right click only once the button is up, as the notification area
// of Windows does: the menu then opens at once, since no release is left to wait for. An icon of
// the program's own in an XEmbed tray tells of the press, and the menu waits for the release.
bool TrayTellsOfRightClickOnRelease();

}  // namespace orvetto
