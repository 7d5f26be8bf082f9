// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "base/DateTimeText.h"
#include "options/IniSettings.h"
#include "options/IniValues.h"

namespace orvetto {
namespace {

// Starts from a default plan and lets the callback alter only the fields under test, so comparing
// whole plans also shows when a key changed a field it should not.
PlanSettings PlanWith(const std::function<void(PlanSettings&)>& change) {
    PlanSettings plan;
    change(plan);
    return plan;
}

// Wraps one key in a [Plan] section and sends it through the real parser. Messages land in the
// caller's vector, so pass a fresh one per case or the size check counts earlier cases too.
PlanSettings ReadPlan(const std::string& key, const std::string& value,
                      std::vector<std::string>& unreadable) {
    return ReadIniSettings(IniDocument::Parse("[Plan]\n" + key + "=" + value + "\n"), unreadable)
        .plan;
}

// Every key of [Plan]: values it takes, and damaged or out-of-range ones, read as the default
// with one text that names the key and what was taken.
TEST(PlanSettings, ReadsEveryKeyOfThePlan) {
    struct Case {
        const char* key;
        const char* value;
        PlanSettings expected;
        const char* taken;  // none when the value is read
    };
    // Stands for both an empty value and a damaged one. The two differ only in the message:
    // "StartDay=" is silent, "StartDay=0" is reported.
    const PlanSettings defaults;
    // Two-part times are hours and minutes: 30:00 is 30 * 3600 = 108000 s, and 1000:30:15 is
    // 3600000 + 1800 + 15 = 3601815 s. The minus must hold even when the hours are zero, so -0:10
    // is -600. Prices are in millionths, so 0.015 is 15000, and a seventh decimal is refused. The
    // rows pin the limits: StartDay 1 to 31, WarnPercent 1 to 99, UnitSeconds 1 to 86400. A price
    // of 0 is a value, but an allowance of 0:00 is not.
    const Case cases[] = {
        {"StartDay", "7", PlanWith([](PlanSettings& p) { p.startDay = 7; }), nullptr},
        {"StartDay", "31", PlanWith([](PlanSettings& p) { p.startDay = 31; }), nullptr},
        {"startday", "01", PlanWith([](PlanSettings& p) { p.startDay = 1; }), nullptr},
        {"StartDay", "", defaults, nullptr},
        {"StartDay", "0", defaults, "взято 1"},
        {"StartDay", "32", defaults, "взято 1"},
        {"StartDay", "-3", defaults, "взято 1"},
        {"StartDay", "7th", defaults, "взято 1"},
        {"Allowance", "30:00", PlanWith([](PlanSettings& p) { p.allowanceSeconds = 108'000; }),
         nullptr},
        {"Allowance", "0:45", PlanWith([](PlanSettings& p) { p.allowanceSeconds = 2'700; }),
         nullptr},
        {"Allowance", "1000:30:15",
         PlanWith([](PlanSettings& p) { p.allowanceSeconds = 3'601'815; }), nullptr},
        {"Allowance", "", defaults, nullptr},
        {"Allowance", "0:00", defaults, "оставлено пустым"},
        {"Allowance", "30", defaults, "оставлено пустым"},
        {"Allowance", "30:60", defaults, "оставлено пустым"},
        {"Allowance", "30:5", defaults, "оставлено пустым"},
        {"Allowance", "-1:00", defaults, "оставлено пустым"},
        {"Allowance", "1000000:00", defaults, "оставлено пустым"},
        {"WarnPercent", "90", PlanWith([](PlanSettings& p) { p.warnPercent = 90; }), nullptr},
        {"WarnPercent", "1", PlanWith([](PlanSettings& p) { p.warnPercent = 1; }), nullptr},
        {"WarnPercent", "100", defaults, "взято 80"},
        {"WarnPercent", "0", defaults, "взято 80"},
        {"WarnPercent", "80%", defaults, "взято 80"},
        {"Correction", "1:30:00", PlanWith([](PlanSettings& p) { p.correctionSeconds = 5'400; }),
         nullptr},
        {"Correction", "+0:00:05", PlanWith([](PlanSettings& p) { p.correctionSeconds = 5; }),
         nullptr},
        {"Correction", "-2:00:01", PlanWith([](PlanSettings& p) { p.correctionSeconds = -7'201; }),
         nullptr},
        {"Correction", "-0:10", PlanWith([](PlanSettings& p) { p.correctionSeconds = -600; }),
         nullptr},
        {"Correction", "1:00:60", defaults, "взято 0:00:00"},
        {"Correction", "--1:00:00", defaults, "взято 0:00:00"},
        {"Correction", "1h", defaults, "взято 0:00:00"},
        {"UnitSeconds", "60", PlanWith([](PlanSettings& p) { p.unitSeconds = 60; }), nullptr},
        {"UnitSeconds", "86400", PlanWith([](PlanSettings& p) { p.unitSeconds = 86'400; }),
         nullptr},
        {"UnitSeconds", "0", defaults, "взято 1"},
        {"UnitSeconds", "86401", defaults, "взято 1"},
        {"UnitSeconds", "1.5", defaults, "взято 1"},
        {"PricePerUnit", "0.015", PlanWith([](PlanSettings& p) { p.pricePerUnit = 15'000; }),
         nullptr},
        {"PricePerUnit", "0", PlanWith([](PlanSettings& p) { p.pricePerUnit = 0; }), nullptr},
        {"PricePerUnit", "-1", defaults, "оставлено пустым"},
        {"PricePerUnit", "1.0000001", defaults, "оставлено пустым"},
        {"PricePerSession", "2,50",
         PlanWith([](PlanSettings& p) { p.pricePerSession = 2'500'000; }), nullptr},
        {"PricePerSession", "два", defaults, "оставлено пустым"},
        {"MinimumPerSession", "10",
         PlanWith([](PlanSettings& p) { p.minimumPerSession = 10'000'000; }), nullptr},
        {"MinimumPerSession", "10 руб", defaults, "оставлено пустым"},
        {"Currency", "руб.", PlanWith([](PlanSettings& p) { p.currency = "руб."; }), nullptr},
        {"Currency", "", defaults, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> unreadable;
        // Serves as the failure label and as part of the expected message, which must quote key
        // and value just as they were given.
        const std::string line = std::string(c.key) + "=" + c.value;
        EXPECT_EQ(ReadPlan(c.key, c.value, unreadable), c.expected) << line;
        if (c.taken) {
            // Must be an ASSERT: the next check indexes element 0, which does not exist if nothing
            // was reported.
            ASSERT_EQ(unreadable.size(), 1u) << line;
            EXPECT_EQ(unreadable[0],
                      "Orvetto.ini: значение [Plan] " + line + " не прочитано, " + c.taken);
        } else {
            // The streamed unreadable[0] is evaluated only when the expectation fails, and then
            // the vector has an element.
            EXPECT_TRUE(unreadable.empty()) << line << ": " << unreadable[0];
        }
    }
}

TEST(PlanSettings, ReadsTheWarningsGiven) {
    struct Case {
        const char* text;
        WarningState expected;
        std::size_t unreadable;
    };
    const std::int64_t december = DayNumberFromCivil({2026, 12, 1});
    // The two keys are judged separately. 30 February loses the period but keeps level 2, and the
    // unknown level 3 falls back to Below but keeps the date, with one message each. An empty
    // WarnedPeriod counts as not set and is not reported.
    const Case cases[] = {
        {"", {}, 0},
        {"WarnedPeriod=2026-12-01\nWarnedLevel=1", {december, AllowanceLevel::Warned}, 0},
        {"WarnedPeriod=2026-12-01\nWarnedLevel=2", {december, AllowanceLevel::Reached}, 0},
        {"WarnedPeriod=\nWarnedLevel=0", {}, 0},
        {"WarnedPeriod=2026-02-30\nWarnedLevel=2", {std::nullopt, AllowanceLevel::Reached}, 1},
        {"WarnedPeriod=2026-12-01\nWarnedLevel=3", {december, AllowanceLevel::Below}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> unreadable;
        const IniSettings settings =
            ReadIniSettings(IniDocument::Parse(std::string("[State]\n") + c.text), unreadable);
        EXPECT_EQ(settings.warnings, c.expected) << c.text;
        EXPECT_EQ(unreadable.size(), c.unreadable) << c.text;
    }
}

// What is written reads back as the same plan and state, and every other line stays.
TEST(PlanSettings, WritingKeepsEveryOtherLineAndReadsBackTheSame) {
    // Begins with a damaged value, a key the program does not know, a second section and no
    // [State]. The same document goes through the whole loop, so each write lands on the result of
    // the one before.
    IniDocument document = IniDocument::Parse(
        "; my tariff\n"
        "[Plan]\n"
        "StartDay=broken\n"
        "Note=from the contract\n"
        "\n"
        "[Tray]\n"
        "ShowRunningTime=false\n");
    // The order matters: the fullest plan comes first and the defaults last, so later writes must
    // clear values left by earlier ones, and the exact text checked after the loop is that of a
    // default plan.
    const PlanSettings plans[] = {
        PlanWith([](PlanSettings& p) {
            p.startDay = 29;
            p.allowanceSeconds = 30 * 3600;
            p.warnPercent = 75;
            // This is -3661 s, or -1:01:01, so sign, hours, minutes and seconds must all survive
            // the trip.
            p.correctionSeconds = -(3600 + 60 + 1);
            p.unitSeconds = 60;
            p.pricePerUnit = 15'000;
            p.pricePerSession = 2'500'000;
            // One millionth is the smallest amount there is; text rounded to cents would read back
            // as 0.
            p.minimumPerSession = 1;
            p.currency = "руб.";
        }),
        PlanWith([](PlanSettings& p) {
            // The odd 5 seconds would be lost if the allowance were written as hours and minutes
            // only.
            p.allowanceSeconds = 30 * 3600 + 5;
            p.correctionSeconds = 59;
        }),
        PlanSettings(),
    };
    for (const PlanSettings& plan : plans) {
        WritePlanSettings(document, plan);
        const WarningState state{DayNumberFromCivil({2027, 1, 29}), AllowanceLevel::Reached};
        WriteWarningState(document, state);
        std::vector<std::string> unreadable;
        // Parses the written text again instead of querying the document in memory, so the check
        // covers the output itself.
        const IniSettings read = ReadIniSettings(IniDocument::Parse(document.Text()), unreadable);
        EXPECT_TRUE(unreadable.empty()) << document.Text();
        EXPECT_EQ(read.plan, plan) << document.Text();
        EXPECT_EQ(read.warnings, state) << document.Text();
        EXPECT_FALSE(read.showRunningTime);
        EXPECT_EQ(document.Value("Plan", "Note"), "from the contract");
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // test: the comment stays first and StartDay is replaced in place.
        EXPECT_EQ(document.Text().rfind("; my tariff\n[Plan]\nStartDay=", 0), 0u)
            << document.Text();
    }
    // Missing keys go in after the section's last line, before the blank one, and a new section
    // goes to the end. Unset amounts are written as empty values, which read back as unset without
    // a message.
    EXPECT_EQ(document.Text(),
              "; my tariff\n"
              "[Plan]\n"
              "StartDay=1\n"
              "Note=from the contract\n"
              "Allowance=\n"
              "WarnPercent=80\n"
              "Correction=0:00:00\n"
              "UnitSeconds=1\n"
              "PricePerUnit=\n"
              "PricePerSession=\n"
              "MinimumPerSession=\n"
              "Currency=\n"
              "\n"
              "[Tray]\n"
              "ShowRunningTime=false\n"
              "\n"
              "[State]\n"
              "WarnedPeriod=2027-01-29\n"
              "WarnedLevel=2\n");
}

TEST(IniValues, HoursAndDays) {
    // Hours need at least one digit, minutes and seconds exactly two. The largest row, 3599999999
    // s, does not fit a signed 32-bit integer.
    const std::pair<const char*, std::optional<std::int64_t>> hours[] = {
        {"0:00", 0},
        {"1:02:03", 3723},
        {"999999:59:59", 3'599'999'999},
        {"-1:00", std::nullopt},
        {"1:00:0", std::nullopt},
        {":10", std::nullopt},
        {"1:00:00:00", std::nullopt},
        {"1::00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, seconds] : hours) {
        EXPECT_EQ(ParseHours(text, false), seconds) << text;
    }
    // The second argument allows a sign; the same text is refused above with false.
    EXPECT_EQ(ParseHours("-1:00", true), -3600);
    // With false the seconds are cut off, not rounded: 3723 s is 1:02:03 and prints as 1:02.
    EXPECT_EQ(HoursText(3723, false), "1:02");
    // The sign is dropped, so a caller that needs it must write it itself.
    EXPECT_EQ(HoursText(-3723, true), "1:02:03");
    // Both the ISO and the dotted form are read. Day and month need two digits, the date must
    // exist (29 February in 2024, not in 2026), and year 0 is refused.
    const std::pair<const char*, std::optional<std::int64_t>> days[] = {
        {"2026-12-01", DayNumberFromCivil({2026, 12, 1})},
        {"01.12.2026", DayNumberFromCivil({2026, 12, 1})},
        {"2024-02-29", DayNumberFromCivil({2024, 2, 29})},
        {"2026-02-29", std::nullopt},
        {"2026-12-1", std::nullopt},
        {"0000-12-31", std::nullopt},
    };
    for (const auto& [text, day] : days) {
        EXPECT_EQ(ParseDayText(text), day) << text;
        // Refused texts hold no day, and dereferencing an empty optional is undefined. Dotted
        // dates come back in ISO form, so days are compared, not texts.
        if (day) {
            EXPECT_EQ(ParseDayText(IsoDayText(*day)), day) << text;
        }
    }
    EXPECT_EQ(IsoDayText(DayNumberFromCivil({1, 1, 1})), "0001-01-01");
}

}  // namespace
}  // namespace orvetto
