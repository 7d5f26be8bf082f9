// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/PlanReport.h"

#include <algorithm>
#include <optional>

#include "base/DateTimeText.h"
#include "base/TextColumns.h"
#include "options/IniValues.h"
#include "plan/Tariff.h"

namespace orvetto {
namespace {

// The word null goes out unquoted, so a reader can tell an unset value from 0.
std::string JsonNumber(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : "null";
}

// The amount is written without quotes, so MoneyText has to give text that JSON accepts as a
// number.
std::string JsonMoney(const std::optional<Micros>& amount) {
    return amount ? MoneyText(*amount) : "null";
}

// The quotes are part of the result; callers insert it as it is.
std::string JsonDay(std::int64_t day) {
    return '"' + IsoDayText(day) + '"';
}

std::string DayText(std::int64_t day) {
    // The plain cast holds only while day numbers and TDateTime count from the same day zero.
    return DateText(static_cast<TDateTime>(day));
}

std::string PeriodText(const BillingPeriod& period) {
    return DayText(period.firstDay) + " – " + DayText(period.lastDay);
}

// The space belongs to the currency, so an amount without one ends cleanly.
std::string CostText(Micros cost, const PlanSettings& plan) {
    return MoneyText(cost) + (plan.currency.empty() ? "" : " " + plan.currency);
}

// Writes one object on one line. Every key is present whatever the plan holds, with null for an
// allowance, remainder or cost that is not set, so readers need not test for missing keys. The
// currency is not among them.
void WriteUsageJson(const PeriodUsage& usage, const PlanOutlook& outlook, const PlanSettings& plan,
                    std::ostream& out) {
    out << "{\"period_start\": " << JsonDay(usage.period.firstDay)
        << ", \"period_end\": " << JsonDay(usage.period.lastDay)
        << ", \"used_seconds\": " << usage.UsedSeconds()
        << ", \"correction_seconds\": " << usage.correctionSeconds
        << ", \"allowance_seconds\": " << JsonNumber(plan.allowanceSeconds)
        << ", \"remaining_seconds\": " << JsonNumber(outlook.remainingSeconds)
        << ", \"sessions\": " << usage.sessions << ", \"days_left\": " << outlook.daysLeft
        << ", \"billed_seconds\": " << usage.billedSeconds
        << ", \"cost\": " << JsonMoney(usage.cost) << "}\n";
}

void WriteUsageText(const PeriodUsage& usage, const PlanOutlook& outlook, const PlanSettings& plan,
                    std::ostream& out) {
    // The used time and the correction can be negative, the first through the second, so both go
    // through SignedHoursText; DurationText would lose the minus.
    out << "Период: " << PeriodText(usage.period) << '\n'
        << "Использовано: " << SignedHoursText(usage.UsedSeconds()) << '\n'
        << "Поправка: " << SignedHoursText(usage.correctionSeconds) << '\n';
    if (plan.allowanceSeconds) {
        // RemainingLine is empty without an allowance, so it is called only in this branch to
        // avoid a blank line.
        out << "Время тарифа: " << DurationText(*plan.allowanceSeconds) << '\n'
            << RemainingLine(outlook) << '\n';
    } else {
        out << "Время тарифа: не задано\n";
    }
    out << "Сеансов: " << usage.sessions << '\n'
        << "Дней до конца периода: " << outlook.daysLeft << '\n'
        << "Оплачиваемое время: " << DurationText(usage.billedSeconds) << '\n'
        << "Стоимость: " << (usage.cost ? CostText(*usage.cost, plan) : "цены не заданы") << '\n';
}

using Row = TextRow;

void WriteSummaryText(const std::vector<PeriodUsage>& usages, const PlanSettings& plan,
                      std::ostream& out) {
    std::vector<Row> rows = {{"Начало", "Конец", "Сеансов", "Время", "Оплачено"}};
    // The heading and the rows below test the same condition, so that each row has as many cells
    // as the heading: six with prices, five without.
    if (plan.HasPrices()) {
        rows.front().push_back("Стоимость");
    }
    for (const PeriodUsage& usage : usages) {
        Row row = {DayText(usage.period.firstDay), DayText(usage.period.lastDay),
                   std::to_string(usage.sessions), SignedHoursText(usage.UsedSeconds()),
                   DurationText(usage.billedSeconds)};
        if (plan.HasPrices()) {
            // The zero stands in for a usage built without the plan, whose cost may still be none.
            row.push_back(CostText(usage.cost.value_or(0), plan));
        }
        rows.push_back(std::move(row));
    }
    out << ColumnsText(rows);
}

// The cost column stays even when no price is set, with an empty field, so the number of columns
// does not depend on the plan. Fields are written without quoting or escaping.
void WriteSummaryCsv(const std::vector<PeriodUsage>& usages, std::ostream& out) {
    out << "period_start,period_end,sessions,used_seconds,billed_seconds,cost\n";
    for (const PeriodUsage& usage : usages) {
        out << IsoDayText(usage.period.firstDay) << ',' << IsoDayText(usage.period.lastDay) << ','
            << usage.sessions << ',' << usage.UsedSeconds() << ',' << usage.billedSeconds << ','
            << (usage.cost ? MoneyText(*usage.cost) : "") << '\n';
    }
}

void WriteSummaryJson(const std::vector<PeriodUsage>& usages, std::ostream& out) {
    out << '[';
    // The separator goes before each object and gains its comma after the first, so none trails
    // the last, which JSON forbids.
    const char* separator = "\n";
    for (const PeriodUsage& usage : usages) {
        out << separator << "  {\"period_start\": " << JsonDay(usage.period.firstDay)
            << ", \"period_end\": " << JsonDay(usage.period.lastDay)
            << ", \"sessions\": " << usage.sessions << ", \"used_seconds\": " << usage.UsedSeconds()
            << ", \"billed_seconds\": " << usage.billedSeconds
            << ", \"cost\": " << JsonMoney(usage.cost) << '}';
        separator = ",\n";
    }
    // Without periods the opening bracket is closed on the same line, giving "[]"; otherwise the
    // closing bracket gets a line of its own.
    out << (usages.empty() ? "]\n" : "\n]\n");
}

// Below leaves the switch and shares the final "ok" with a value outside the enumeration.
const char* LevelWord(AllowanceLevel level) {
    switch (level) {
        case AllowanceLevel::Below:
            break;
        case AllowanceLevel::Warned:
            return "warning";
        case AllowanceLevel::Reached:
            return "reached";
    }
    return "ok";
}

}  // namespace

void WriteUsage(const PeriodUsage& usage, const PlanSettings& plan, std::int64_t today,
                ReportFormat format, std::ostream& out) {
    // Worked out once for both layouts, so their figures agree.
    const PlanOutlook outlook = OutlookOf(usage, plan, today);
    // Only Json is told apart here: Csv gets the text layout, unlike in WriteSummary.
    if (format == ReportFormat::Json) {
        WriteUsageJson(usage, outlook, plan, out);
    } else {
        WriteUsageText(usage, outlook, plan, out);
    }
}

// Periods are written in the order given, with no sorting. The plan matters to the text layout
// alone, for its cost column and currency.
void WriteSummary(const std::vector<PeriodUsage>& usages, const PlanSettings& plan,
                  ReportFormat format, std::ostream& out) {
    switch (format) {
        case ReportFormat::Text:
            WriteSummaryText(usages, plan, out);
            break;
        case ReportFormat::Csv:
            WriteSummaryCsv(usages, out);
            break;
        case ReportFormat::Json:
            WriteSummaryJson(usages, out);
            break;
    }
}

// The level and the figures come from the same used time. With 36000 seconds allowed, 30000 used
// and a warning at 80 %, the line begins with "warning", gives 83% and ends with 6000 seconds
// left, written as a duration.
std::string CheckLine(const PeriodUsage& usage, const PlanSettings& plan, std::int64_t today) {
    if (!plan.allowanceSeconds) {
        return "no allowance";
    }
    const PlanOutlook outlook = OutlookOf(usage, plan, today);
    // OutlookOf sets the remainder whenever there is an allowance, so past the return above the
    // fallback is not taken.
    const std::int64_t left = outlook.remainingSeconds.value_or(0);
    // At exactly zero remaining the word is "reached" while the line still ends in " left"; "
    // over" needs at least one second of excess.
    return std::string(LevelWord(LevelOf(usage.UsedSeconds(), plan))) + ": used " +
           SignedHoursText(usage.UsedSeconds()) + " of " + DurationText(*plan.allowanceSeconds) +
           " (" + std::to_string(outlook.percentUsed.value_or(0)) + "%), " + DurationText(left) +
           (left < 0 ? " over" : " left");
}

}  // namespace orvetto
