// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "log/SessionRec.h"
#include "options/IniValues.h"
#include "options/PlanSettings.h"

namespace orvetto {

// The whole seconds a session counts, those its row shows: its duration brought to the nearest
// millisecond, as the time text does, and the seconds of that. A damaged duration (no number,
// negative, or longer than the day a session lies in) counts none.
std::int64_t SessionSeconds(const TSessionRec& session);

// What the provider bills for one session: its seconds rounded up to whole units of
// UnitSeconds; the cost is the units times PricePerUnit plus PricePerSession, and at least
// MinimumPerSession. A session of no seconds bills no units, but the fee per connection and the
// minimum still apply. The cost is none when no price is set.
struct SessionCharge {
    std::int64_t billedSeconds = 0;
    std::optional<Micros> cost;
};
SessionCharge ChargeOf(std::int64_t seconds, const PlanSettings& plan);

// An amount with two decimals, rounded half away from zero: 12.50, -0.02. (Orvetto.ini's own
// form of an amount, ParseMoney, comes with its other values.)
std::string MoneyText(Micros amount);

}  // namespace orvetto
