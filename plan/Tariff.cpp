// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/Tariff.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/DateTimeText.h"

namespace orvetto {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr Micros kMicrosPerCent = kMicrosPerUnit / 100;
constexpr Micros kMostMoney = std::numeric_limits<Micros>::max();

// Far beyond any bill; a sum that would pass it stays there instead of wrapping round.
Micros SaturatedSum(Micros a, Micros b) {
    Micros sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kMostMoney : sum;
}

// A product capped here stays at the cap when ChargeOf adds a fee of zero or more through
// SaturatedSum.
Micros SaturatedProduct(std::int64_t count, Micros price) {
    Micros product = 0;
    return __builtin_mul_overflow(count, price, &product) ? kMostMoney : product;
}

}  // namespace

std::int64_t SessionSeconds(const TSessionRec& session) {
    const double duration = session.Duration;
    // Written as a negated range test because a NaN fails both comparisons and so lands here too.
    if (!(duration >= 0.0 && duration <= 1.0)) {
        return 0;
    }
    // Rounding to milliseconds comes first: a duration stored a hair under 5 s still gives 5000 ms
    // and 5 s, where cutting straight to seconds would give 4.
    return std::llround(duration * kMSecsPerDay) / kMillisecondsPerSecond;
}

SessionCharge ChargeOf(std::int64_t seconds, const PlanSettings& plan) {
    // A unit of 0 or less bills by the second and keeps the division below from dividing by zero.
    const std::int64_t unit = std::max<std::int64_t>(plan.unitSeconds, 1);
    // 61 s in units of 60 is 1 whole unit plus 1 begun, so 120 s are billed; 60 s stay one unit.
    const std::int64_t units =
        std::max<std::int64_t>(seconds, 0) / unit + (seconds > 0 && seconds % unit != 0 ? 1 : 0);
    SessionCharge charge{units * unit, std::nullopt};
    if (plan.HasPrices()) {
        const Micros cost = SaturatedSum(SaturatedProduct(units, plan.pricePerUnit.value_or(0)),
                                         plan.pricePerSession.value_or(0));
        // The minimum is compared with units and connection fee together, not added to them.
        charge.cost = std::max(cost, plan.minimumPerSession.value_or(0));
    }
    return charge;
}

std::string MoneyText(Micros amount) {
    // Negated as unsigned, since the lowest Micros value has no positive counterpart.
    const std::uint64_t magnitude =
        amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const std::uint64_t cents = (magnitude + kMicrosPerCent / 2) / kMicrosPerCent;
    // Adding 100 keeps the leading zero: 5 cents become "105", then "05".
    const std::string decimals = std::to_string(cents % 100 + 100).substr(1);
    // An amount that rounds to no cents loses its minus, giving 0.00.
    return WithSign(amount < 0 && cents != 0, std::to_string(cents / 100) + '.' + decimals);
}

}  // namespace orvetto
