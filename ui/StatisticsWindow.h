// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "core/AppCore.h"
#include "core/SettingsView.h"
#include "ui/ChromeWindow.h"

class QFrame;
class QLabel;

namespace orvetto {

class ButtonPanel;
class UsageChart;

// The statistics: one period of the plan, or one calendar month when no plan is set, with
// arrows to the one before and the one after; what of it is used and left, the days left, what
// each of them may take and where the pace so far leads; the connected time of each of its days;
// and the totals of the last twelve periods. With prices set, the billed time and the cost too.
// It shows the running session as it is counted, and the current period until another is asked
// for.
class StatisticsWindow : public ChromeWindow, public SettingsView {
    Q_OBJECT

public:
    static constexpr int kPeriodsShown = 12;

    // While shown, the window follows the core's ticks.
    explicit StatisticsWindow(AppCore& core);
    ~StatisticsWindow() override;
    StatisticsWindow(const StatisticsWindow&) = delete;
    StatisticsWindow& operator=(const StatisticsWindow&) = delete;

    // Shows the current period and brings the window to the front: the first time centred over
    // owner, or on the screen when owner is hidden, afterwards where it was left.
    void Open(const QWidget* owner);
    void ShowSettings(const TOption& options) override;

    const BillingPeriod& ShownPeriod() const { return shown_; }

private:
    struct Figure {
        QLabel* caption;
        QLabel* value;
    };

    void BuildControls();
    void FollowTick();
    Figure AddFigure(const char* name, const QString& caption, int column, int row);
    void PaintScheme(const TSchemeRec& scheme);
    void PlaceFirstTime(const QWidget* owner);
    void Step(BillingPeriod (*next)(const BillingPeriod&, int));
    void ReadCurrent();
    void ReadLog();
    void Refresh();
    const PeriodUsage& ShownUsage() const;
    void ShowFigures();
    void ShowDays(const PeriodUsage& usage);
    void ShowPeriods();
    void ArrangeForPrices(bool prices);

    AppCore& core_;
    int tickWatch_ = 0;
    bool placedOnce_ = false;
    BillingPeriod shown_;
    PeriodUsage current_;
    PlanOutlook currentOutlook_;
    // The periods of the history, oldest first, and the one shown when it is older.
    std::vector<PeriodUsage> periods_;
    PeriodUsage older_;
    // The day table's revision when the log was read: the log changes only with a new table.
    unsigned readRevision_ = 0;
    bool logRead_ = false;

    QFrame* periodPanel_ = nullptr;
    ButtonPanel* back_ = nullptr;
    ButtonPanel* forward_ = nullptr;
    QLabel* periodLabel_ = nullptr;
    QFrame* figures_ = nullptr;
    Figure used_{};
    Figure allowance_{};
    Figure remaining_{};
    Figure daysLeft_{};
    Figure dailyBudget_{};
    Figure projected_{};
    Figure billed_{};
    Figure cost_{};
    UsageChart* days_ = nullptr;
    UsageChart* history_ = nullptr;
};

}  // namespace orvetto
