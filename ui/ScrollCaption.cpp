// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScrollCaption.h"

#include <algorithm>

namespace orvetto {

// Cuts a caption of limited length from a text that a separate step shifts along in place.
std::u32string MovingCaption(const std::u32string& scrollText) {
    return U"   " + scrollText.substr(0, 20);
}

void AdvanceScrollText(std::u32string& scrollText) {
    if (scrollText.size() < 2) {
        return;
    }
    std::move(scrollText.begin() + 1, scrollText.end(), scrollText.begin());
    // Read after the shift: "abcd" becomes "bcdb".
    scrollText.back() = scrollText.front();
}

}  // namespace orvetto
