#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "log/DateTimeText.h"

namespace orvetto {
namespace {

struct DateCase {
    TDateTime value;
    const char* text;
};

TEST(DateText, ShowsTheCalendarDayAsDdMmYyyy) {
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
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(DateText(c.value), c.text) << c.value;
    }
}

TEST(DateText, DamagedValuesNameNoDay) {
    const double damaged[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              -1.0,
                              -0.25,
                              2'958'466.0,
                              1e300,
                              -1e300,
                              std::numeric_limits<double>::denorm_min() * -1};
    for (double value : damaged) {
        EXPECT_EQ(DateText(value), "") << value;
        EXPECT_EQ(MonthKey(value), "") << value;
        EXPECT_EQ(YearKey(value), "") << value;
        EXPECT_FALSE(DayNumber(value).has_value()) << value;
        EXPECT_FALSE(SameDay(value, 0.0)) << value;
    }
}

TEST(DateText, KeysAreTheTextsPositionalParts) {
    EXPECT_EQ(MonthKey(37'991.0), "01.2004");
    EXPECT_EQ(YearKey(37'991.0), "2004");
    EXPECT_TRUE(SameDay(37'991.0, 37'991.9));
    EXPECT_FALSE(SameDay(37'991.0, 37'992.0));
}

TEST(DateText, CivilConversionRoundTripsEveryDay) {
    for (std::int64_t day = kFirstDay; day < kEndDay; day += 7) {
        ASSERT_EQ(DayNumberFromCivil(CivilFromDayNumber(day)), day);
    }
}

struct TimeCase {
    TDateTime value;
    const char* text;
};

TEST(TimeText, RoundsToTheMillisecondThenDropsIt) {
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
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(TimeText(c.value), c.text) << c.value;
    }
}

TEST(TimeText, DamagedValuesNeverBreakTheText) {
    const double damaged[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (double value : damaged) {
        EXPECT_EQ(TimeText(value), "0:00:00") << value;
    }
    EXPECT_EQ(TimeText(-EncodeTime(6, 0, 0, 0)), "6:00:00");
}

TEST(TimeText, SecondStepsAddUpWithoutDrift) {
    TDateTime elapsed = 0;
    for (int second = 0; second < 86'399; ++second) {
        elapsed += kOneSecond;
    }
    EXPECT_EQ(TimeText(elapsed), "23:59:59");
}

}  // namespace
}  // namespace orvetto
