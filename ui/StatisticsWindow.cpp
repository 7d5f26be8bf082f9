// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatisticsWindow.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <algorithm>

#include "base/DateTimeText.h"
#include "plan/PlanSummary.h"
#include "plan/Tariff.h"
#include "ui/BevelPanel.h"
#include "ui/ErrorReport.h"
#include "ui/Fonts.h"
#include "ui/FormControls.h"
#include "ui/SchemePaint.h"
#include "ui/UsageChart.h"

namespace orvetto {
namespace {

// Fills the window with the figures and charts of one billing period and keeps them current while
// it is open. Data comes from the core in two halves: current_ with its outlook, read at each
// refresh, and the log of the last periods, read again on opening, on stepping, or after a change
// of settings, period or table revision. Open, Step and Refresh first settle shown_, then read the
// log if needed, then call ShowFigures, which draws from what was read. That order matters,
// because ReadLog fetches the period that shown_ names and ShownUsage later looks it up.
constexpr int kClientWidth = 440;
constexpr int kPeriodTop = 18;
constexpr int kPeriodHeight = 22;
constexpr int kFiguresTop = kPeriodTop + kPeriodHeight + 2;
constexpr int kFigureHeight = 15;
constexpr int kFigureWidth = 204;
constexpr int kColumnWidth = kClientWidth / 2;
constexpr int kDaysHeight = 112;
constexpr int kPeriodsHeight = 124;
constexpr int kGap = 2;
const char* const kNoValue = "—";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Duration(std::int64_t seconds) {
    return Text(DurationText(seconds));
}

// Built once, at the first call; month names come out in Russian whatever the system's locale.
const QLocale& Russian() {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian;
}

QDate DateOf(std::int64_t dayNumber) {
    const CivilDate date = CivilFromDayNumber(dayNumber);
    return {date.year, static_cast<int>(date.month), static_cast<int>(date.day)};
}

// Periods that start on the 1st are the calendar months, named as months.
bool CalendarMonths(const PlanSettings& plan) {
    return plan.startDay == 1;
}

// Gives "Март 2024 г." for a calendar month, or both end dates, such as "5 марта 2024 – 4 апреля
// 2024". The locale writes month names in lower case, hence the raised first letter.
QString PeriodTitle(const BillingPeriod& period, const PlanSettings& plan) {
    const QDate first = DateOf(period.firstDay);
    if (CalendarMonths(plan)) {
        QString month = Russian().standaloneMonthName(first.month());
        month[0] = month[0].toUpper();
        return month + first.toString(" yyyy 'г.'");
    }
    return Russian().toString(first, "d MMMM yyyy") + " – " +
           Russian().toString(DateOf(period.lastDay), "d MMMM yyyy");
}

QString PeriodLabel(const BillingPeriod& period, const PlanSettings& plan) {
    const QDate first = DateOf(period.firstDay);
    return CalendarMonths(plan) ? Russian().standaloneMonthName(first.month(), QLocale::ShortFormat)
                                : first.toString("dd.MM");
}

// Months when no plan is set: no allowance, and periods that are the calendar months.
SummaryKind KindOf(const PlanSettings& plan) {
    // An allowance alone makes the kind Periods, even with a start on the 1st; the bars of such a
    // plan still bear month names, since PeriodLabel looks at the start day only.
    return CalendarMonths(plan) && !plan.allowanceSeconds ? SummaryKind::Months
                                                          : SummaryKind::Periods;
}

QString PeriodsTitle(const PlanSettings& plan) {
    return QString("Последние %1 %2")
        .arg(StatisticsWindow::kPeriodsShown)
        .arg(KindOf(plan) == SummaryKind::Months ? "месяцев" : "периодов");
}

// ShowFigures runs at each tick while the window is open, so a label whose text is unchanged is
// left alone.
void SetText(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

}  // namespace

// The height of 300 is provisional: BuildControls ends in ArrangeForPrices, which sets the real
// one. The controls must exist before PaintScheme, which goes through their pointers.
StatisticsWindow::StatisticsWindow(AppCore& core)
    : ChromeWindow("Statistika", {kClientWidth, 300}, "    Статистика", kClientWidth - 14),
      core_(core) {
    setWindowTitle("Статистика");
    BuildControls();
    PaintScheme(core_.Options().SchemeColors);
    // Registered last, so that a tick finds the controls built.
    tickWatch_ = core_.OnTicked([this] { FollowTick(); });
}

StatisticsWindow::~StatisticsWindow() {
    // The callback holds this, so it must be gone before the window is.
    core_.ForgetTicked(tickWatch_);
}

void StatisticsWindow::BuildControls() {
    QWidget* client = Client();
    periodPanel_ =
        Panel(client, "Panel1", QFrame::Sunken, {0, kPeriodTop, kClientWidth, kPeriodHeight});
    back_ = new ButtonPanel("◄", periodPanel_, "Nazad");
    back_->setGeometry(3, 3, 22, 16);
    back_->setToolTip("Предыдущий период");
    forward_ = new ButtonPanel("►", periodPanel_, "Vpered");
    forward_->setGeometry(kClientWidth - 25, 3, 22, 16);
    forward_->setToolTip("Следующий период");
    periodLabel_ = new QLabel(periodPanel_);
    periodLabel_->setObjectName("Period");
    periodLabel_->setGeometry(28, 3, kClientWidth - 56, 16);
    periodLabel_->setAlignment(Qt::AlignCenter);
    // Both arrows share Step and differ only in the function that finds the neighbouring period.
    connect(back_, &ButtonPanel::released, this, [this] { Step(&PreviousPeriod); });
    connect(forward_, &ButtonPanel::released, this, [this] { Step(&NextPeriod); });

    // The height of 0 is filled in by ArrangeForPrices. The panel has to come before the AddFigure
    // calls, which make their labels its children.
    figures_ = Panel(client, "Itogi", QFrame::Sunken, {0, kFiguresTop, kClientWidth, 0});
    used_ = AddFigure("Ispolzovano", "Использовано", 0, 0);
    allowance_ = AddFigure("Limit", "Лимит", 0, 1);
    // The caption stays empty here because ShowFigures chooses it by whether the allowance is
    // exceeded.
    remaining_ = AddFigure("Ostalos", "", 0, 2);
    daysLeft_ = AddFigure("DneyOstalos", "Дней осталось", 1, 0);
    dailyBudget_ = AddFigure("NaDen", "Можно в день", 1, 1);
    projected_ = AddFigure("Prognoz", "Прогноз к концу", 1, 2);
    billed_ = AddFigure("Oplata", "Оплачиваемое время", 0, 3);
    cost_ = AddFigure("Stoimost", "Стоимость", 1, 3);

    days_ = new UsageChart(client, "PoDnyam", "По дням");
    // ShowPeriods sets the title, which depends on the plan.
    history_ = new UsageChart(client, "PoPeriodam", "");
    ArrangeForPrices(false);
}

StatisticsWindow::Figure StatisticsWindow::AddFigure(const char* name, const QString& caption,
                                                     int column, int row) {
    // Column 0 covers x from 8 to 212 and column 1 from 228 to 432, which leaves 8 pixels at
    // either edge of the 440.
    const QRect place(8 + column * kColumnWidth, 3 + row * kFigureHeight, kFigureWidth,
                      kFigureHeight);
    // Caption and value fill the same rectangle, the one aligned left and the other right, so a
    // long pair would overlap.
    auto* captionLabel = new QLabel(caption, figures_);
    captionLabel->setGeometry(place);
    captionLabel->setFont(FormFont(11, false));
    auto* value = new QLabel(figures_);
    value->setObjectName(name);
    value->setGeometry(place);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return {captionLabel, value};
}

// The billed time and the cost take a row of their own, which the window grows by.
void StatisticsWindow::ArrangeForPrices(bool prices) {
    for (const Figure& figure : {billed_, cost_}) {
        figure.caption->setVisible(prices);
        figure.value->setVisible(prices);
    }
    // Three rows make the panel 51 pixels high and the client 333; the fourth row adds 15 to both.
    const int rows = prices ? 4 : 3;
    figures_->resize(kClientWidth, rows * kFigureHeight + 6);
    // QRect::bottom() is the last row inside the rectangle, so the next free one is a pixel
    // further.
    const int daysTop = figures_->geometry().bottom() + 1 + kGap;
    days_->setGeometry(0, daysTop, kClientWidth, kDaysHeight);
    history_->setGeometry(0, daysTop + kDaysHeight + kGap, kClientWidth, kPeriodsHeight);
    SetClientHeight(history_->geometry().bottom() + 1);
}

void StatisticsWindow::PaintScheme(const TSchemeRec& scheme) {
    PaintChrome(scheme);
    for (QFrame* panel : {periodPanel_, figures_}) {
        PaintBackground(panel, scheme.PanelColor);
    }
    for (ButtonPanel* button : {back_, forward_}) {
        PaintBackground(button, scheme.AccentColor);
        PaintText(button, scheme.TextColor);
    }
    days_->PaintScheme(scheme);
    history_->PaintScheme(scheme);
}

void StatisticsWindow::ShowSettings(const TOption& options) {
    PaintScheme(options.SchemeColors);
    logRead_ = false;  // the plan may have changed
    // A hidden window can wait: Open reads everything anew.
    if (isVisible()) {
        Refresh();
    }
}

void StatisticsWindow::Open(const QWidget* owner) {
    RunHandler(this, [this] {
        ReadCurrent();
        // Opening returns to the current period even if an older one was on view. It must be set
        // before ReadLog, which fetches the shown period too.
        shown_ = current_.period;
        ReadLog();
    });
    ShowFigures();
    // Placed after ShowFigures, which may change the window's height by the row of prices;
    // centring needs the final size.
    PlaceFirstTime(owner);
    show();
    raise();
    activateWindow();
}

void StatisticsWindow::PlaceFirstTime(const QWidget* owner) {
    if (placedOnce_) {
        return;
    }
    placedOnce_ = true;
    const QRect area = screen()->availableGeometry();
    // Without an owner, or with a hidden one, the middle of the screen's free area serves.
    const QPoint centre =
        owner != nullptr && owner->isVisible() ? owner->frameGeometry().center() : area.center();
    QRect placed = frameGeometry();
    placed.moveCenter(centre);
    // Right and bottom are brought in first, left and top last, so on a screen smaller than the
    // window the top left corner stays in view.
    placed.moveRight(std::min(placed.right(), area.right()));
    placed.moveBottom(std::min(placed.bottom(), area.bottom()));
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    move(placed.topLeft());
}

void StatisticsWindow::FollowTick() {
    if (isVisible()) {
        Refresh();
    }
}

// A new period follows the one shown when that was the current one.
void StatisticsWindow::Refresh() {
    RunTimerHandler(this, [this] {
        // A copy, since ReadCurrent overwrites current_ and the old period is needed for the
        // comparison.
        const BillingPeriod was = current_.period;
        ReadCurrent();
        if (current_.period != was) {
            logRead_ = false;
            // A reader looking at an older period is not moved off it when a new period begins.
            if (shown_ == was) {
                shown_ = current_.period;
            }
        }
        // An ordinary tick stops short of this and updates only the current usage; the log is read
        // when marked stale or when the day table has a new revision.
        if (!logRead_ || core_.View().table.Revision() != readRevision_) {
            // The shown period as the plan, which may have changed, cuts it.
            const BillingPeriod again = PeriodContaining(shown_.firstDay, core_.Plan().startDay);
            // With the start day moved from the 1st to the 5th, a shown February becomes 5 January
            // to 4 February, the period holding its first day. One that would not begin before the
            // current period gives way to it.
            shown_ = again.firstDay < current_.period.firstDay ? again : current_.period;
            ReadLog();
        }
    });
    ShowFigures();
}

// Does not check the ends itself; ShowFigures disables the arrow that would lead past them. The
// log is read again because the new period may lie outside the history.
void StatisticsWindow::Step(BillingPeriod (*next)(const BillingPeriod&, int)) {
    shown_ = next(shown_, core_.Plan().startDay);
    RunHandler(this, [this] { ReadLog(); });
    ShowFigures();
}

void StatisticsWindow::ReadCurrent() {
    current_ = core_.CurrentUsage();
    currentOutlook_ = core_.CurrentOutlook();
}

void StatisticsWindow::ReadLog() {
    std::vector<BillingPeriod> periods =
        LastPeriods(KindOf(core_.Plan()), core_.Plan(), core_.TodayNumber(), kPeriodsShown);
    // A shown period older than the history is added at the end of the request, so that one call
    // to the core reads them all. Its result is then taken off the end into older_, which leaves
    // periods_ with the history's bars alone.
    const bool older = std::find(periods.begin(), periods.end(), shown_) == periods.end();
    if (older) {
        periods.push_back(shown_);
    }
    readRevision_ = core_.View().table.Revision();
    periods_ = core_.UsageOf(periods);
    if (older) {
        older_ = periods_.back();
        periods_.pop_back();
    }
    // Set last: after a settings change or a new period, a reading that throws leaves the flag
    // false, and the next refresh tries again.
    logRead_ = true;
}

// The current period as the core counts it now; another as the log was last read.
const PeriodUsage& StatisticsWindow::ShownUsage() const {
    // Tested first because periods_ may hold the current period too, but only as it stood at the
    // last reading of the log.
    if (shown_ == current_.period) {
        return current_;
    }
    const auto read =
        std::find_if(periods_.begin(), periods_.end(),
                     [this](const PeriodUsage& usage) { return usage.period == shown_; });
    // older_ is right only if ReadLog has run since shown_ last changed.
    return read != periods_.end() ? *read : older_;
}

void StatisticsWindow::ShowFigures() {
    const PlanSettings& plan = core_.Plan();
    const PeriodUsage& usage = ShownUsage();
    const PlanOutlook outlook =
        shown_ == current_.period ? currentOutlook_ : OutlookOf(usage, plan, core_.TodayNumber());
    SetText(periodLabel_, PeriodTitle(shown_, plan));
    back_->setEnabled(shown_.firstDay > kFirstDay);
    // Enabled only while the shown period ends before the current one begins, so the arrows never
    // lead into the future.
    forward_->setEnabled(shown_.lastDay < current_.period.firstDay);

    SetText(used_.value, Duration(usage.UsedSeconds()));
    SetText(allowance_.value,
            plan.allowanceSeconds ? Duration(*plan.allowanceSeconds) : "не задан");
    // Exactly zero seconds left still counts as remaining, and an absent value as not exceeded.
    const bool exceeded = outlook.remainingSeconds && *outlook.remainingSeconds < 0;
    SetText(remaining_.caption, QString(exceeded ? kExceededPrefix : kRemainingPrefix).trimmed());
    SetText(remaining_.value,
            outlook.remainingSeconds ? Duration(*outlook.remainingSeconds) : kNoValue);
    SetText(daysLeft_.value, QString::number(outlook.daysLeft));
    SetText(dailyBudget_.value,
            outlook.dailyBudgetSeconds ? Duration(*outlook.dailyBudgetSeconds) : kNoValue);
    SetText(projected_.value, Duration(outlook.projectedSeconds));
    const bool prices = plan.HasPrices();
    // Without prices both labels are hidden, so their old texts may stay.
    if (prices) {
        SetText(billed_.value, Duration(usage.billedSeconds));
        // With an empty currency the joining blank would be left at the end; trimmed() takes it
        // off.
        SetText(cost_.value,
                usage.cost ? (Text(MoneyText(*usage.cost)) + " " + Text(plan.currency)).trimmed()
                           : kNoValue);
    }
    // isVisibleTo tells the label's state even before the window is shown, as when Open calls
    // this; isVisible would be false then.
    if (billed_.value->isVisibleTo(this) != prices) {
        ArrangeForPrices(prices);
    }
    ShowDays(usage);
    ShowPeriods();
}

// The days of the shown period by their day of the month; today's marked.
void StatisticsWindow::ShowDays(const PeriodUsage& usage) {
    std::vector<ChartBar> bars;
    for (std::size_t index = 0; index < usage.daySeconds.size(); ++index) {
        const auto day = shown_.firstDay + static_cast<std::int64_t>(index);
        bars.push_back({usage.daySeconds[index], QString::number(DateOf(day).day()), {}});
    }
    std::optional<ChartLevel> pace;
    if (const std::optional<std::int64_t>& allowance = core_.Plan().allowanceSeconds) {
        // The allowance spread evenly in whole seconds: 30 hours over 30 days give a line at 3600.
        pace = ChartLevel{*allowance / shown_.Days(), "ровный темп"};
    }
    // The index of today's bar: in a period from 5 March, 7 March is 2. A period without today
    // gets -1, for no mark.
    const int today = shown_.Holds(core_.TodayNumber())
                          ? static_cast<int>(core_.TodayNumber() - shown_.firstDay)
                          : -1;
    days_->SetBars(std::move(bars), today, pace);
}

// The last periods with their totals, where they have any; the shown one marked.
void StatisticsWindow::ShowPeriods() {
    const PlanSettings& plan = core_.Plan();
    std::vector<ChartBar> bars;
    int marked = -1;
    for (const PeriodUsage& read : periods_) {
        // The log's copy of the current period is replaced by the live one, so its bar agrees with
        // the figures above.
        const PeriodUsage& usage = read.period == current_.period ? current_ : read;
        if (usage.period == shown_) {
            // Stays -1 when the shown period is older than the history.
            marked = static_cast<int>(bars.size());
        }
        const std::int64_t used = usage.UsedSeconds();
        bars.push_back(
            {used, PeriodLabel(usage.period, plan), used != 0 ? HoursAndMinutes(used) : QString()});
    }
    std::optional<ChartLevel> allowance;
    if (plan.allowanceSeconds) {
        allowance = ChartLevel{*plan.allowanceSeconds, "лимит"};
    }
    history_->SetTitle(PeriodsTitle(plan));
    history_->SetBars(std::move(bars), marked, allowance);
}

}  // namespace orvetto
