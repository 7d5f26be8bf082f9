// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include "base/IoError.h"
#include "plan/PlanSummary.h"
#include "plan/Tariff.h"
#include "support/LogFixtures.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Session;

// Days are plain running numbers, so the tests can step over month ends by adding or subtracting
// 1.
std::int64_t DayOf(int year, unsigned month, unsigned day) {
    return DayNumberFromCivil({year, month, day});
}

// Both ends belong to the period, so "2026-02-01..2026-02-28" is 28 days.
std::string Text(const BillingPeriod& period) {
    return IsoDayText(period.firstDay) + ".." + IsoDayText(period.lastDay);
}

TEST(BillingPeriod, RunsFromTheStartDayToTheDayBeforeTheNext) {
    struct Case {
        int startDay;
        std::int64_t day;
        const char* period;
    };
    // A start day the month lacks moves to that month's last day, for that month only. With 31,
    // the period of February 2026 begins on the 28th and the next on 31 March, so it ends on 30
    // March. With 30, 28 February 2024 still belongs to the period begun on 30 January, because
    // that leap February starts its own on the 29th.
    const Case cases[] = {
        {1, DayOf(2024, 2, 15), "2024-02-01..2024-02-29"},
        {1, DayOf(2026, 2, 28), "2026-02-01..2026-02-28"},
        {1, DayOf(2026, 12, 31), "2026-12-01..2026-12-31"},
        {1, DayOf(2027, 1, 1), "2027-01-01..2027-01-31"},
        {7, DayOf(2026, 12, 6), "2026-11-07..2026-12-06"},
        {7, DayOf(2026, 12, 7), "2026-12-07..2027-01-06"},
        {7, DayOf(2027, 1, 6), "2026-12-07..2027-01-06"},
        {7, DayOf(2024, 2, 29), "2024-02-07..2024-03-06"},
        {29, DayOf(2024, 2, 28), "2024-01-29..2024-02-28"},
        {29, DayOf(2024, 2, 29), "2024-02-29..2024-03-28"},
        {29, DayOf(2026, 2, 27), "2026-01-29..2026-02-27"},
        {29, DayOf(2026, 2, 28), "2026-02-28..2026-03-28"},
        {29, DayOf(2026, 3, 29), "2026-03-29..2026-04-28"},
        {30, DayOf(2024, 2, 28), "2024-01-30..2024-02-28"},
        {30, DayOf(2024, 2, 29), "2024-02-29..2024-03-29"},
        {30, DayOf(2026, 2, 27), "2026-01-30..2026-02-27"},
        {30, DayOf(2026, 3, 29), "2026-02-28..2026-03-29"},
        {31, DayOf(2026, 1, 31), "2026-01-31..2026-02-27"},
        {31, DayOf(2026, 2, 28), "2026-02-28..2026-03-30"},
        {31, DayOf(2026, 4, 29), "2026-03-31..2026-04-29"},
        {31, DayOf(2026, 4, 30), "2026-04-30..2026-05-30"},
        {31, DayOf(2024, 2, 28), "2024-01-31..2024-02-28"},
        {31, DayOf(2024, 3, 30), "2024-02-29..2024-03-30"},
        {31, DayOf(2026, 12, 31), "2026-12-31..2027-01-30"},
        {31, DayOf(2027, 1, 30), "2026-12-31..2027-01-30"},
        {0, DayOf(2026, 5, 1), "2026-05-01..2026-05-31"},    // below 1: calendar months
        {40, DayOf(2026, 5, 31), "2026-05-31..2026-06-29"},  // beyond 31: the last day
    };
    for (const Case& c : cases) {
        const BillingPeriod period = PeriodContaining(c.day, c.startDay);
        EXPECT_EQ(Text(period), c.period) << "StartDay " << c.startDay << ", " << IsoDayText(c.day);
        EXPECT_TRUE(period.Holds(c.day));
        // The days just outside must be refused on both sides, as they belong to the neighbouring
        // periods.
        EXPECT_FALSE(period.Holds(period.firstDay - 1));
        EXPECT_FALSE(period.Holds(period.lastDay + 1));
    }
}

// Four years of periods from each start day, through both kinds of February: one after the
// other with no gap, each the period of every day it holds, and back again to where they began.
TEST(BillingPeriod, NextAndPreviousWalkThePeriodsBothWays) {
    for (int startDay : {1, 7, 28, 29, 30, 31}) {
        const BillingPeriod first = PeriodContaining(DayOf(2023, 11, 15), startDay);
        BillingPeriod period = first;
        for (int step = 0; step < 48; ++step) {
            // The start day has to be passed again because a period does not reveal it: one that
            // begins on 28 February 2026 may come from 28, 29, 30 or 31.
            const BillingPeriod next = NextPeriod(period, startDay);
            // Stops the test at the first gap, since each later step builds on this one.
            ASSERT_EQ(next.firstDay, period.lastDay + 1) << startDay << ": " << Text(period);
            // Moving the start in short months keeps the length within that of a month: with 31,
            // 31 January to 27 February 2026 is 28 days, and 28 February to 30 March is 31.
            EXPECT_GE(period.Days(), 28) << startDay << ": " << Text(period);
            EXPECT_LE(period.Days(), 31) << startDay << ": " << Text(period);
            EXPECT_EQ(PreviousPeriod(next, startDay), period) << startDay << ": " << Text(next);
            for (std::int64_t day = period.firstDay; day <= period.lastDay; ++day) {
                ASSERT_EQ(PeriodContaining(day, startDay), period) << IsoDayText(day);
            }
            period = next;
        }
        // Goes back as many steps as the loop above went forward. A start moved to 28 February
        // must not stick, or the walk would end on a different period than it began.
        for (int step = 0; step < 48; ++step) {
            period = PreviousPeriod(period, startDay);
        }
        EXPECT_EQ(period, first) << startDay;
    }
}

TEST(Tariff, SessionsCountTheSecondsTheirRowsShow) {
    struct Case {
        const char* name;
        TDateTime duration;
        std::int64_t seconds;
    };
    // Durations are fractions of a day. They are first rounded to the millisecond and then cut to
    // whole seconds: 29.9994 s becomes 29.999 and counts 29, while 29.9996 s becomes 30.000 and
    // counts 30. Exactly one day is the longest that counts; longer, negative and non-finite
    // durations give 0 instead of spoiling a sum.
    const Case cases[] = {
        {"seconds added up by the tracker", 90 * kOneSecond, 90},
        {"29.9994 s, to the millisecond below", EncodeTime(0, 0, 29, 999) + 0.4 / kMSecsPerDay, 29},
        {"29.9996 s, to the millisecond above", EncodeTime(0, 0, 29, 999) + 0.6 / kMSecsPerDay, 30},
        {"the whole day", 1.0, 86'400},
        {"longer than a day", 1.5, 0},
        {"negative", -Hms(0, 1, 0), 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinite", std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        TSessionRec session = Session(Day(2026, 12, 18), Hms(9, 0, 0), 0);
        // Set directly, so that the exact double of the case, NaN and infinity included, is what
        // SessionSeconds gets.
        session.Duration = c.duration;
        EXPECT_EQ(SessionSeconds(session), c.seconds) << c.name;
    }
}

// An empty price differs from a price of 0: with all three empty a session has no cost at all,
// while a 0 would still give a cost. Fields not named here keep their defaults.
PlanSettings Prices(std::int64_t unitSeconds, std::optional<Micros> perUnit,
                    std::optional<Micros> perSession, std::optional<Micros> minimum) {
    PlanSettings plan;
    plan.unitSeconds = unitSeconds;
    plan.pricePerUnit = perUnit;
    plan.pricePerSession = perSession;
    plan.minimumPerSession = minimum;
    return plan;
}

TEST(Tariff, BillsWholeUnitsRoundedUp) {
    // 10000 micros. The unit in kMicrosPerUnit is one of currency, not the time unit of
    // unitSeconds.
    constexpr Micros kCent = kMicrosPerUnit / 100;
    struct Case {
        const char* name;
        PlanSettings plan;
        std::int64_t seconds;
        std::int64_t billed;
        std::optional<Micros> cost;
    };
    // Time is rounded up to whole units, then priced, then the fee is added and the minimum
    // applied. 61 s in units of 60 is 2 units, so 120 s billed and 2 * 150 = 300 cents, or 350
    // with the fee. 30 s costs 150 and is raised to the minimum of 200; 90 s costs 300 and is left
    // alone. Zero seconds still pay the fee. In the last row 3 * (max / 2) exceeds 64 bits, so the
    // cost stops at the maximum instead of wrapping round.
    const Case cases[] = {
        {"no price: billed, no cost", Prices(60, {}, {}, {}), 61, 120, std::nullopt},
        {"by the second", Prices(1, kCent, {}, {}), 61, 61, 61 * kCent},
        {"a unit begun is a unit", Prices(60, 150 * kCent, {}, {}), 61, 120, 300 * kCent},
        {"exactly one unit", Prices(60, 150 * kCent, {}, {}), 60, 60, 150 * kCent},
        {"one second into a unit", Prices(60, 150 * kCent, {}, {}), 1, 60, 150 * kCent},
        {"no seconds, no units", Prices(60, 150 * kCent, {}, {}), 0, 0, 0},
        {"the fee of a connection", Prices(60, 150 * kCent, 50 * kCent, {}), 0, 0, 50 * kCent},
        {"the fee on top", Prices(60, 150 * kCent, 50 * kCent, {}), 61, 120, 350 * kCent},
        {"the minimum", Prices(60, 150 * kCent, {}, 200 * kCent), 30, 60, 200 * kCent},
        {"past the minimum", Prices(60, 150 * kCent, {}, 200 * kCent), 90, 120, 300 * kCent},
        {"a minimum alone", Prices(60, {}, {}, 200 * kCent), 90, 120, 200 * kCent},
        {"a sixth of a cent", Prices(1, 1'666, {}, {}), 3, 3, 4'998},
        {"a day in one unit", Prices(86'400, kMicrosPerUnit, {}, {}), 86'400, 86'400,
         kMicrosPerUnit},
        {"a price too large to count stays at the most",
         Prices(1, std::numeric_limits<Micros>::max() / 2, {}, {}), 3, 3,
         std::numeric_limits<Micros>::max()},
    };
    for (const Case& c : cases) {
        const SessionCharge charge = ChargeOf(c.seconds, c.plan);
        EXPECT_EQ(charge.billedSeconds, c.billed) << c.name;
        EXPECT_EQ(charge.cost, c.cost) << c.name;
    }
}

TEST(Tariff, MoneyReadsExactlyAndPrintsRoundedToCents) {
    // Up to twelve digits before the mark and six after it are read, so the largest amount still
    // fits 64 bits. More decimals are refused, not rounded. The mark may be a dot or a comma but
    // needs digits on both sides; spaces between digits and exponents are not accepted.
    const std::pair<const char*, std::optional<Micros>> read[] = {
        {"0.015", 15'000},
        {"12", 12'000'000},
        {"1,5", 1'500'000},
        {"-3", -3'000'000},
        {"+2.25", 2'250'000},
        {"0.000001", 1},
        {"999999999999.999999", 999'999'999'999'999'999},
        {"1000000000000", std::nullopt},
        {"0.0000001", std::nullopt},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"1.", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1 000", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
        {"руб", std::nullopt},
    };
    for (const auto& [text, amount] : read) {
        EXPECT_EQ(ParseMoney(text), amount) << text;
        if (amount) {
            // ExactMoneyText must keep all six decimals: 0.000001 has to come back as 1, where
            // MoneyText would print 0.00.
            EXPECT_EQ(ParseMoney(ExactMoneyText(*amount)), amount) << text;
        }
    }
    // Half a cent rounds away from zero: 5000 gives 0.01 and -15000 gives -0.02. An amount that
    // rounds to zero loses its minus. The two extremes guard the arithmetic: adding half a cent to
    // the maximum, or negating the minimum, would overflow a signed 64-bit integer.
    const std::pair<Micros, const char*> printed[] = {
        {0, "0.00"},
        {12'500'000, "12.50"},
        {5'000, "0.01"},
        {4'999, "0.00"},
        {-15'000, "-0.02"},
        {-4'000, "0.00"},
        {1'234'567'891'000, "1234567.89"},
        {std::numeric_limits<Micros>::max(), "9223372036854.78"},
        {std::numeric_limits<Micros>::min(), "-9223372036854.78"},
    };
    for (const auto& [amount, text] : printed) {
        EXPECT_EQ(MoneyText(amount), text) << amount;
    }
    // A tenth added ten times, and three times 0.015, in micros: no drift of binary fractions.
    PeriodUsage usage(PeriodContaining(DayOf(2026, 12, 1), 1));
    PlanSettings plan = Prices(1, 15'000, {}, {});
    // The sum is 45000 micros, 4.5 cents, which prints as 0.05. Rounding each session to cents
    // first would give 3 * 0.02 = 0.06.
    for (int i = 0; i < 3; ++i) {
        usage.Add(Session(Day(2026, 12, 2), Hms(9, i, 0), Hms(0, 0, 1)), plan);
    }
    // The usage was built without a plan, so its cost starts empty; it can be dereferenced here
    // because priced sessions were added.
    EXPECT_EQ(MoneyText(*usage.cost), "0.05");
}

TEST(PeriodUsage, CountsTheSessionsOfItsDaysOnly) {
    PlanSettings plan = Prices(60, 1'000'000, {}, {});
    // Passing the plan makes the cost start at 0 when there is a price, so a period without
    // sessions shows a zero cost; without a plan it starts empty, as the last check shows.
    PeriodUsage usage(PeriodContaining(DayOf(2026, 2, 10), 7), plan);
    ASSERT_EQ(Text(usage.period), "2026-02-07..2026-03-06");
    EXPECT_EQ(usage.cost, 0);
    // One entry per day of the period: 22 days from 7 to 28 February and 6 in March.
    EXPECT_EQ(usage.daySeconds.size(), 28u);
    TSessionRec damaged = Session(Day(2026, 2, 10), Hms(9, 0, 0), Hms(0, 1, 0));
    // NaN compares false with every number, so this session must be left out without ever becoming
    // an index into daySeconds.
    damaged.Day = std::numeric_limits<double>::quiet_NaN();
    // Three of the six count: the last day, and two on the first day. The two neighbours of the
    // period and the damaged one must add neither time nor cost.
    for (const TSessionRec& session : {
             Session(Day(2026, 3, 6), Hms(23, 0, 0), Hms(0, 59, 59)),  // the last day
             Session(Day(2026, 2, 6), Hms(23, 0, 0), Hms(0, 10, 0)),   // the day before
             Session(Day(2026, 2, 7), Hms(0, 0, 0), Hms(0, 0, 30)),    // the first day
             Session(Day(2026, 3, 7), Hms(0, 0, 0), Hms(0, 10, 0)),    // the day after
             damaged,
             Session(Day(2026, 2, 7), Hms(12, 0, 0), Hms(0, 1, 0)),
         }) {
        usage.Add(session, plan);
    }
    EXPECT_EQ(usage.sessions, 3);
    EXPECT_EQ(usage.sessionSeconds, 3599 + 30 + 60);
    // Each session is rounded by itself: 3599 s to 60 units, 30 s and 60 s to one unit each, 62
    // units in all.
    EXPECT_EQ(usage.billedSeconds, 3600 + 60 + 60);
    EXPECT_EQ(usage.cost, 62 * kMicrosPerUnit);
    // Both sessions of 7 February, 30 + 60 s. The days hold the time as recorded, not as billed.
    EXPECT_EQ(usage.daySeconds.front(), 90);
    EXPECT_EQ(usage.daySeconds.back(), 3599);
    // The correction is added only in UsedSeconds: 3689 - 100 = 3589. The recorded and billed sums
    // stay as they are.
    usage.correctionSeconds = -100;
    EXPECT_EQ(usage.UsedSeconds(), 3589);
    EXPECT_EQ(PeriodUsage(usage.period).cost, std::nullopt);
}

TEST(PeriodUsage, TheOutlookOfADayInsideBeforeAndAfterThePeriod) {
    PlanSettings plan;
    plan.allowanceSeconds = 30 * 3600;
    PeriodUsage usage(PeriodContaining(DayOf(2026, 12, 1), 1));
    // Set by hand instead of adding sessions: 10 h plus a correction of 2 h is 12 h used, which
    // leaves 18 h of 30 and makes 40 %.
    usage.sessionSeconds = 10 * 3600;
    usage.correctionSeconds = 2 * 3600;
    struct Case {
        std::int64_t today;
        std::int64_t daysLeft;
        std::optional<std::int64_t> dailyBudget;
        std::int64_t projected;
    };
    // Today counts both as a day left and as a day passed. On 10 December 22 days are left, so the
    // budget is 64800 / 22 = 2945 s, and 12 h over 10 days projects to 12 * 31 / 10 = 37.2 h.
    // Before and after the period the projection is just the time used, which also avoids dividing
    // by no days passed; after it there is no budget either.
    const Case cases[] = {
        {DayOf(2026, 12, 10), 22, 18 * 3600 / 22, 12 * 3600 * 31 / 10},
        {DayOf(2026, 12, 31), 1, 18 * 3600, 12 * 3600},
        {DayOf(2026, 11, 30), 31, 18 * 3600 / 31, 12 * 3600},
        {DayOf(2027, 1, 1), 0, std::nullopt, 12 * 3600},
    };
    for (const Case& c : cases) {
        const PlanOutlook outlook = OutlookOf(usage, plan, c.today);
        EXPECT_EQ(outlook.remainingSeconds, 18 * 3600) << IsoDayText(c.today);
        EXPECT_EQ(outlook.daysLeft, c.daysLeft) << IsoDayText(c.today);
        EXPECT_EQ(outlook.dailyBudgetSeconds, c.dailyBudget) << IsoDayText(c.today);
        EXPECT_EQ(outlook.projectedSeconds, c.projected) << IsoDayText(c.today);
        EXPECT_EQ(outlook.percentUsed, 40) << IsoDayText(c.today);
    }
    // With the correction this is 33 h of 30. What remains goes negative and the percentage passes
    // 100, but the daily budget stops at 0.
    usage.sessionSeconds = 31 * 3600;
    PlanOutlook over = OutlookOf(usage, plan, DayOf(2026, 12, 10));
    EXPECT_EQ(over.remainingSeconds, -3 * 3600);
    EXPECT_EQ(over.dailyBudgetSeconds, 0);
    EXPECT_EQ(over.percentUsed, 110);
    EXPECT_EQ(RemainingLine(over), "Превышено на 3:00:00");
    // Without an allowance there is nothing to measure against, so the values derived from it are
    // empty, not 0, and the line has no text.
    plan.allowanceSeconds.reset();
    PlanOutlook none = OutlookOf(usage, plan, DayOf(2026, 12, 10));
    EXPECT_EQ(none.remainingSeconds, std::nullopt);
    EXPECT_EQ(none.dailyBudgetSeconds, std::nullopt);
    EXPECT_EQ(none.percentUsed, std::nullopt);
    EXPECT_EQ(RemainingLine(none), "");
}

TEST(PlanWarnings, LevelsAndTheirTexts) {
    PlanSettings plan;
    plan.allowanceSeconds = 100;
    plan.warnPercent = 80;
    // With an allowance of 100 s the seconds are also the percentage. Both limits belong to the
    // higher level: 80 already warns and 100 is already reached. Used time can be negative because
    // of the correction.
    const std::pair<std::int64_t, AllowanceLevel> levels[] = {
        {-5, AllowanceLevel::Below},    {79, AllowanceLevel::Below},
        {80, AllowanceLevel::Warned},   {99, AllowanceLevel::Warned},
        {100, AllowanceLevel::Reached}, {150, AllowanceLevel::Reached},
    };
    for (const auto& [used, level] : levels) {
        EXPECT_EQ(LevelOf(used, plan), level) << used;
    }
    PlanSettings none;
    EXPECT_EQ(LevelOf(1'000'000, none), AllowanceLevel::Below);

    plan.allowanceSeconds = 30 * 3600;
    PeriodUsage usage(PeriodContaining(DayOf(2026, 12, 1), 1));
    // Captures usage and plan by reference and overwrites sessionSeconds, so each call stands
    // alone. The correction is left at its default, so the same number can go to LevelOf and into
    // the outlook.
    const auto text = [&](std::int64_t used) {
        usage.sessionSeconds = used;
        const PlanOutlook outlook = OutlookOf(usage, plan, DayOf(2026, 12, 5));
        return std::pair(WarningText(LevelOf(used, plan), plan, outlook), RemainingLine(outlook));
    };
    EXPECT_EQ(text(24 * 3600), std::pair(std::string("Использовано 80 % времени тарифа, "
                                                     "осталось 6:00:00"),
                                         std::string("Осталось 6:00:00")));
    // 107999 of 108000 s is 99.999 %, cut down to 99, so the text does not claim 100 % while a
    // second is left.
    EXPECT_EQ(text(29 * 3600 + 59 * 60 + 59),
              std::pair(std::string("Использовано 99 % времени тарифа, осталось 0:00:01"),
                        std::string("Осталось 0:00:01")));
    // Exactly at the allowance the level is Reached, but nothing is exceeded yet, so neither text
    // speaks of an excess.
    EXPECT_EQ(text(30 * 3600),
              std::pair(std::string("Время тарифа исчерпано"), std::string("Осталось 0:00:00")));
    EXPECT_EQ(text(31 * 3600 + 5),
              std::pair(std::string("Время тарифа исчерпано, превышено на 1:00:05"),
                        std::string("Превышено на 1:00:05")));
    EXPECT_EQ(text(3600).first, "");
}

// Each warning once per period: across a restart (the state read back), after a deletion
// brought the time down, and again from the start in the next period.
TEST(PlanWarnings, EachLevelIsToldOncePerPeriod) {
    const BillingPeriod december = PeriodContaining(DayOf(2026, 12, 5), 1);
    const BillingPeriod january = NextPeriod(december, 1);
    using Level = AllowanceLevel;
    struct Step {
        const char* what;
        // Only a reference, so december and january must outlive the steps.
        const BillingPeriod& period;
        Level reached;
        std::optional<Level> due;
        Level toldAfter;
    };
    // The rows run in order on one shared state. Within a period the told level never drops: after
    // Reached, a fall to Below and a new rise stay silent. A new period alone changes nothing
    // either; the told level stays Reached in January until a warning is due there. Jumping
    // straight past the whole allowance gives one warning, not two.
    const Step steps[] = {
        {"below, nothing to tell", december, Level::Below, std::nullopt, Level::Below},
        {"the share reached", december, Level::Warned, Level::Warned, Level::Warned},
        {"the same level again", december, Level::Warned, std::nullopt, Level::Warned},
        {"the whole allowance", december, Level::Reached, Level::Reached, Level::Reached},
        {"a deletion brings it below", december, Level::Below, std::nullopt, Level::Reached},
        {"the share again", december, Level::Warned, std::nullopt, Level::Reached},
        {"the whole again", december, Level::Reached, std::nullopt, Level::Reached},
        {"a new period, still below", january, Level::Below, std::nullopt, Level::Reached},
        {"a new period, past it all at once", january, Level::Reached, Level::Reached,
         Level::Reached},
    };
    WarningState state;
    for (const Step& step : steps) {
        // WarningDue also records what it reports, so it must be called once per step and before
        // the state is checked; a second call would find the level already told.
        EXPECT_EQ(WarningDue(state, step.period, step.reached), step.due) << step.what;
        EXPECT_EQ(state.told, step.toldAfter) << step.what;
        if (step.due) {
            EXPECT_EQ(state.periodFirstDay, step.period.firstDay) << step.what;
        }
    }
    // Built from the two values that are saved between runs. The level already told stays silent,
    // and only the higher one is due.
    WarningState restarted{december.firstDay, Level::Warned};
    EXPECT_EQ(WarningDue(restarted, december, Level::Warned), std::nullopt);
    EXPECT_EQ(WarningDue(restarted, december, Level::Reached), Level::Reached);
    // No period recorded, as on a first run: the first level reached is due.
    WarningState never;
    EXPECT_EQ(WarningDue(never, december, Level::Warned), Level::Warned);
}

TEST(PlanWarnings, DurationsWithAsManyHoursAsTheyHave) {
    // Hours are neither padded nor wrapped into days, so 31 h stays 31:00:00. The sign is dropped:
    // -309 s prints like 309 s, and callers express the direction in words.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00:00"},
        {309, "0:05:09"},
        {-309, "0:05:09"},
        {31 * 3600, "31:00:00"},
        {1'000 * 3600 + 1, "1000:00:01"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(DurationText(seconds), text) << seconds;
    }
}

TEST(LastPeriods, CountBackFromThePeriodOfToday) {
    PlanSettings plan;
    plan.startDay = 7;
    const auto texts = [](const std::vector<BillingPeriod>& periods) {
        std::vector<std::string> all;
        for (const BillingPeriod& period : periods) {
            all.push_back(Text(period));
        }
        return all;
    };
    // 10 January falls in the period begun on the 7th. That period counts as one of the three and
    // comes last, with the oldest first.
    EXPECT_EQ(texts(LastPeriods(SummaryKind::Periods, plan, DayOf(2027, 1, 10), 3)),
              (std::vector<std::string>{"2026-11-07..2026-12-06", "2026-12-07..2027-01-06",
                                        "2027-01-07..2027-02-06"}));
    // Months ignore the plan's start day of 7 and run from the first.
    EXPECT_EQ(texts(LastPeriods(SummaryKind::Months, plan, DayOf(2027, 1, 10), 2)),
              (std::vector<std::string>{"2026-12-01..2026-12-31", "2027-01-01..2027-01-31"}));
    EXPECT_TRUE(LastPeriods(SummaryKind::Months, plan, DayOf(2027, 1, 10), 0).empty());
    // The walk back ends at kFirstDay, so fewer periods than asked for can come back; callers must
    // not rely on the count they passed.
    EXPECT_EQ(LastPeriods(SummaryKind::Months, plan, kFirstDay + 40, 5).size(), 2u);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own empty
// directory. Read takes the members as they are at the moment of the call, so files may be written
// or changed between calls.
class ReadUsageTest : public ::testing::Test {
protected:
    std::vector<PeriodUsage> Read() {
        return ReadUsage(SystemFileSystem(), dir.Dir(), plan, periods, today);
    }

    test::TempDir dir;
    // Start day 29 puts the border on 28 February, as February 2026 has no 29th. The lambda is
    // called on the spot, so the member is complete before the ones below it use it.
    PlanSettings plan = [] {
        PlanSettings p = Prices(60, kMicrosPerUnit, {}, {});
        p.startDay = 29;
        p.correctionSeconds = -30;
        return p;
    }();
    std::int64_t today = DayOf(2026, 3, 1);
    // Must stay declared after plan and today: members are initialised in the order of
    // declaration, and this one reads both.
    std::vector<BillingPeriod> periods = LastPeriods(SummaryKind::Periods, plan, today, 2);
};

// Out of time order, on the periods' first and last days, a damaged day, a session before them.
TEST_F(ReadUsageTest, EverySessionGoesToThePeriodOfItsDay) {
    // Later checks index both periods and rely on these borders, so a wrong one ends the test
    // here.
    ASSERT_EQ(Text(periods[0]), "2026-01-29..2026-02-27");
    ASSERT_EQ(Text(periods[1]), "2026-02-28..2026-03-28");
    TSessionRec damaged = Session(Day(2026, 3, 1), Hms(9, 0, 0), Hms(1, 0, 0));
    damaged.Day = std::numeric_limits<double>::infinity();
    dir.Write("Data.data", Bytes({
                               Session(Day(2026, 2, 28), Hms(0, 0, 0), Hms(0, 1, 1)),
                               Session(Day(2026, 1, 29), Hms(0, 0, 0), Hms(0, 0, 10)),
                               Session(Day(2026, 3, 28), Hms(23, 0, 0), Hms(0, 59, 59)),
                               damaged,
                               Session(Day(2026, 2, 27), Hms(23, 0, 0), Hms(0, 2, 0)),
                               Session(Day(2026, 1, 28), Hms(9, 0, 0), Hms(5, 0, 0)),
                           }));
    const std::vector<PeriodUsage> usages = Read();
    ASSERT_EQ(usages.size(), 2u);
    EXPECT_EQ(usages[0].sessions, 2);
    // 10 s and 120 s; the 5 hours of 28 January lie one day before the period and are dropped.
    // Billed by the minute that is 60 + 120 = 180 s.
    EXPECT_EQ(usages[0].sessionSeconds, 130);
    EXPECT_EQ(usages[0].billedSeconds, 180);
    // The correction belongs only to the period that holds today, here the second one.
    EXPECT_EQ(usages[0].correctionSeconds, 0);
    EXPECT_EQ(usages[1].sessions, 2);
    // The session of 28 March counts although today is 1 March: the period decides, not the
    // current day. 61 s bills as 120 s and 3599 s as 3600 s, together 62 units.
    EXPECT_EQ(usages[1].sessionSeconds, 61 + 3599);
    EXPECT_EQ(usages[1].billedSeconds, 120 + 3600);
    EXPECT_EQ(usages[1].cost, 62 * kMicrosPerUnit);
    EXPECT_EQ(usages[1].correctionSeconds, -30);
    EXPECT_EQ(usages[1].UsedSeconds(), 61 + 3599 - 30);
}

// The waiting checkpoint counts once, as the window folds it: a stopped copy's, or a running
// copy's session in progress with the time it last saved.
TEST_F(ReadUsageTest, AWaitingCheckpointCountsOnce) {
    // Starts at the same moment as the longer one, which marks the two as one session at different
    // stages; the later one has a start of its own.
    const TSessionRec logged = Session(Day(2026, 3, 1), Hms(9, 0, 0), Hms(0, 1, 0));
    const TSessionRec longer = Session(Day(2026, 3, 1), Hms(9, 0, 0), Hms(0, 3, 0));
    const TSessionRec later = Session(Day(2026, 3, 1), Hms(12, 0, 0), Hms(0, 0, 20));
    struct Case {
        const char* what;
        std::vector<TSessionRec> log;
        TSessionRec waiting;
        int sessions;
        std::int64_t seconds;
    };
    // A checkpoint with a new start is added: 60 + 20 = 80 s. One with the start of the last
    // logged session replaces it only if longer, so both orders give one session of 180 s, not
    // 240.
    const Case cases[] = {
        {"a later session", {logged}, later, 2, 80},
        {"the last session, longer", {logged}, longer, 1, 180},
        {"the last session, shorter", {longer}, logged, 1, 180},
        {"no log yet", {}, later, 1, 20},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so the log of the previous case has to go. For an empty
        // log no file is written at all, which tests a missing file, not an empty one.
        dir.Remove("Data.data");
        if (!c.log.empty()) {
            dir.Write("Data.data", Bytes(c.log));
        }
        dir.Write("Process", Bytes({c.waiting}));
        const PeriodUsage usage = Read()[1];
        EXPECT_EQ(usage.sessions, c.sessions) << c.what;
        EXPECT_EQ(usage.sessionSeconds, c.seconds) << c.what;
        // Reading must leave the disk alone: the checkpoint stays for its owner, and folding it in
        // must not create or remove a log.
        EXPECT_TRUE(dir.Exists("Process")) << c.what;
        EXPECT_EQ(dir.Exists("Data.data"), !c.log.empty()) << c.what;
    }
}

TEST_F(ReadUsageTest, AMissingLogIsNoSessionsAndAnUnreadableOneAnError) {
    const std::vector<PeriodUsage> usages = Read();
    ASSERT_EQ(usages.size(), 2u);
    EXPECT_EQ(usages[0].sessions, 0);
    // No sessions, so only the correction of -30 s is left; used time is not held at 0.
    EXPECT_EQ(usages[1].UsedSeconds(), -30);
    EXPECT_EQ(usages[1].cost, 0);
    // Looking for a missing log must not create one.
    EXPECT_TRUE(dir.Names().empty());
    // A directory under the log's name exists but cannot be read as a file. That has to surface as
    // an IoError, or a failed read would look like a period without sessions.
    std::filesystem::create_directory(dir.File("Data.data"));
    EXPECT_THROW(Read(), IoError);
}

}  // namespace
}  // namespace orvetto
