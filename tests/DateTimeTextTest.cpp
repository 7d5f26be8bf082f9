// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/DateTimeText.h"

namespace orvetto {
namespace {

// Checks the date texts, time texts, keys and day numbers made from a TDateTime, a double whose
// whole part counts days from 30.12.1899 and whose fraction is the time of day. The cases gather
// where that is delicate: negative values, values within a millisecond of midnight, the ends of
// the calendar, and numbers that are no date at all. Most tests walk a table of values and name
// the failing one in the message.
struct DateCase {
    TDateTime value;
    const char* text;
};

TEST(DateText, ShowsTheCalendarDayAsDdMmYyyy) {
    // For negative values the whole part alone names the day: -1.25 is day -1, 29.12.1899, at
    // 6:00. In -1.99999999 the missing 1e-8 of a day is 0.864 ms, which still leaves a millisecond
    // and keeps the day. In -1.99999999999 it is below a thousandth of a millisecond, so the value
    // becomes -2.0, the day before.
    const DateCase cases[] = {
        {0.0, "30.12.1899"},
        {1.0, "31.12.1899"},
        {2.0, "01.01.1900"},
        {37'991.0, "05.01.2004"},
        {37'991.75, "05.01.2004"},
        {36'585.0, "29.02.2000"},
        {46'374.0, "18.12.2026"},
        {2'958'465.0, "31.12.9999"},
        // brought to the nearest millisecond first, like the time text
        {37'991.999'999'999, "06.01.2004"},
        // before 30.12.1899 the fraction counts away from the day, towards the day before
        {-1.0, "29.12.1899"},
        {-1.25, "29.12.1899"},
        {-1.999'999'99, "29.12.1899"},
        {-1.999'999'999'99, "28.12.1899"},
        {-0.25, "30.12.1899"},
        {-0.999'999'999'99, "29.12.1899"},
        {-std::numeric_limits<double>::denorm_min(), "30.12.1899"},
        {-2.0, "28.12.1899"},
        {-30.5, "30.11.1899"},
        {-36'522.0, "01.01.1800"},
        {-693'593.0, "01.01.0001"},
        {-693'593.999, "01.01.0001"},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(DateText(c.value), c.text) << c.value;
    }
}

TEST(DateText, DamagedValuesNameNoDay) {
    const double damaged[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              -693'594.0,  // 31.12.0000
                              -693'593.999'999'999'9,
                              2'958'466.0,
                              1e300,
                              -1e300};
    for (double value : damaged) {
        EXPECT_EQ(DateText(value), "") << value;
        EXPECT_EQ(MonthKey(value), "") << value;
        EXPECT_EQ(YearKey(value), "") << value;
        EXPECT_FALSE(DayNumber(value).has_value()) << value;
        // 0.0 is itself a real day, so the answer must come from the damaged value and not from
        // two unusable ones.
        EXPECT_FALSE(SameDay(value, 0.0)) << value;
    }
}

TEST(DateText, KeysAreTheTextsPositionalParts) {
    EXPECT_EQ(MonthKey(37'991.0), "01.2004");
    EXPECT_EQ(YearKey(37'991.0), "2004");
    EXPECT_TRUE(SameDay(37'991.0, 37'991.9));
    EXPECT_FALSE(SameDay(37'991.0, 37'992.0));
    // -1.5 has the whole part -1 and so belongs to 29.12.1899.
    EXPECT_EQ(MonthKey(-1.5), "12.1899");
    EXPECT_EQ(YearKey(-3.0), "1899");
    EXPECT_EQ(YearKey(-365.0), "1898");
    // Day 0 is the only one with values on both sides of zero: -0.75 and 0.75 are both 18:00 on
    // 30.12.1899.
    EXPECT_TRUE(SameDay(-0.75, 0.75));
    EXPECT_TRUE(SameDay(-1.0, -1.75));
    EXPECT_FALSE(SameDay(-1.0, 0.0));
}

TEST(DateText, CivilConversionRoundTripsEveryDay) {
    // Takes every seventh day from kFirstDay up to, but not including, kEndDay. ASSERT stops at
    // the first mismatch, as one error in the conversion could otherwise report thousands of days.
    for (std::int64_t day = kFirstDay; day < kEndDay; day += 7) {
        ASSERT_EQ(DayNumberFromCivil(CivilFromDayNumber(day)), day);
    }
}

struct TimeCase {
    TDateTime value;
    const char* text;
};

TEST(TimeText, RoundsToTheMillisecondThenDropsIt) {
    // 1:02:03.999 plus 0.4 ms rounds back to .999, which is dropped, while plus 0.6 ms rounds to
    // 1:02:04.000.
    const TimeCase cases[] = {
        {0.0, "0:00:00"},
        {EncodeTime(0, 5, 9, 0), "0:05:09"},
        {EncodeTime(14, 30, 0, 0), "14:30:00"},
        {EncodeTime(23, 59, 59, 999), "23:59:59"},
        {EncodeTime(1, 2, 3, 999) + 0.4 / kMSecsPerDay, "1:02:03"},
        {EncodeTime(1, 2, 3, 999) + 0.6 / kMSecsPerDay, "1:02:04"},
        {0.999'999'999'99, "0:00:00"},               // rounds up to a whole day
        {1.0 + EncodeTime(0, 10, 0, 0), "0:10:00"},  // only the fraction of the day shows
        {37 * kOneSecond, "0:00:37"},
        {-1.25, "6:00:00"},  // the time of day counts away from the day before 30.12.1899
        {-(2.0 + EncodeTime(23, 59, 59, 0)), "23:59:59"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(TimeText(c.value), c.text) << c.value;
    }
}

TEST(TimeText, DamagedValuesNeverBreakTheText) {
    const double damaged[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e300, -1e300};
    // Unlike the date text, which becomes empty, the time text falls back to zero.
    for (double value : damaged) {
        EXPECT_EQ(TimeText(value), "0:00:00") << value;
    }
    EXPECT_EQ(TimeText(-EncodeTime(6, 0, 0, 0)), "6:00:00");
}

TEST(TimeText, SecondStepsAddUpWithoutDrift) {
    // Each addition of a second may round, and 86,399 of them pile the errors up. Rounding to the
    // millisecond must absorb the sum, or the text would show 23:59:58.
    TDateTime elapsed = 0;
    for (int second = 0; second < 86'399; ++second) {
        elapsed += kOneSecond;
    }
    EXPECT_EQ(TimeText(elapsed), "23:59:59");
}

}  // namespace
}  // namespace orvetto
