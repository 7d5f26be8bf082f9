// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace orvetto {

// The windows' bold face at the given pixel height: "MS Sans Serif" where the system has it,
// otherwise the desktop's sans-serif at the same height and weight.
QFont FormFont(int pixelHeight, bool bold = true);

}  // namespace orvetto
