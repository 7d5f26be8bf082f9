// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvetto {

// The caption strip's drag zone: a pointer no further below the window's outer top edge than
// the strip is high moves the window, wherever it is across the width.
constexpr bool InDragZone(int pointerScreenY, int windowOuterTop, int captionHeight) {
    return pointerScreenY - windowOuterTop <= captionHeight;
}

}  // namespace orvetto
