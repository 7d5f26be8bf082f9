// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvetto {

// A panel's outer bevel: flat at rest, raised under the pointer, lowered while pressed or open.
enum class Bevel { Flat, Raised, Lowered };

}  // namespace orvetto
