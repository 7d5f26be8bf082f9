// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "options/SchemeRec.h"

namespace orvetto {

// A duration as H:MM, the seconds left out: for a text that has little room.
QString HoursAndMinutes(std::int64_t seconds);

// One bar of a chart: its connected seconds, the text under it and the text over it; either
// text may be empty.
struct ChartBar {
    std::int64_t seconds = 0;
    QString label;
    QString valueText;
};

// A level drawn across the bars, named in the title row.
struct ChartLevel {
    std::int64_t seconds = 0;
    QString name;
};

// Bars of connected time in a sunken panel, drawn in the scheme's colours: the title at the top
// left, a scale of hours and minutes at the left, one bar marked (today, or the period looked at)
// and a level drawn across as a line (the allowance, or its even pace). The texts under the bars
// are left out where they would run into the one before.
class UsageChart : public QFrame {
public:
    UsageChart(QWidget* parent, const char* name, const QString& title);

    void SetTitle(const QString& title);
    // No mark when marked is outside the bars; no line without a level.
    void SetBars(std::vector<ChartBar> bars, int marked, std::optional<ChartLevel> level);
    void PaintScheme(const TSchemeRec& scheme);

    const std::vector<ChartBar>& Bars() const { return bars_; }
    // Where a bar is drawn in the panel; empty for a bar of no seconds.
    QRect BarRect(int index) const;
    // The height of the line drawn for the level; none without one.
    std::optional<int> LevelY() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect PlotArea() const;
    int YOf(std::int64_t seconds) const;
    QRect SlotOf(int index) const;
    void DrawScale(QPainter& painter) const;
    void DrawBars(QPainter& painter) const;
    void DrawLabels(QPainter& painter) const;
    void DrawLevel(QPainter& painter) const;

    QString title_;
    std::vector<ChartBar> bars_;
    int marked_ = -1;
    std::optional<ChartLevel> level_;
    std::int64_t step_ = 0;
    std::int64_t top_ = 0;
    QColor ground_, bar_, markedBar_, text_, grid_;
};

}  // namespace orvetto
