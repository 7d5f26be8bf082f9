// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TrayHost.h"

namespace orvetto {

bool TrayTellsOfRightClickOnRelease() {
    return false;
}

}  // namespace orvetto
