// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UsageChart.h"

#include <QPainter>
#include <algorithm>

#include "plan/PeriodUsage.h"
#include "ui/Fonts.h"
#include "ui/SchemePaint.h"

namespace orvetto {
namespace {

// Draws a bar chart of durations with a time scale, labels and an optional dashed level. SetBars
// derives step_ and top_ from the highest value, and the drawing is placed from these: PlotArea
// leaves room for the texts, YOf turns seconds into a pixel row, and SlotOf shares out the width.
// Painting only reads this state, so the setters end by asking for a repaint.
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMostGridLines = 4;
constexpr int kTitleHeight = 14;
constexpr int kValueTextHeight = 10;
constexpr int kLabelHeight = 11;
constexpr int kMargin = 4;
// The line of a level: a red that stands out on light and dark grounds alike.
const QColor kLevelColour(178, 34, 34);

// PlotArea measures with this font and paintEvent draws with it; with two different fonts the
// scale texts could outgrow the room left for them.
QFont ChartFont() {
    return FormFont(9);
}

// The grid's step: the smallest of 15 and 30 minutes, then 1, 2 and 5 hours times a power of
// ten, that needs no more than a few lines up to the highest value.
std::int64_t StepFor(std::int64_t highest) {
    // A highest value of 3000 seconds fits under 4 * 900 and gets 15 minutes; 7000 fits under 4 *
    // 1800 and gets 30. Zero gets 15 minutes too.
    for (std::int64_t step : {15 * kMinute, 30 * kMinute}) {
        if (highest <= kMostGridLines * step) {
            return step;
        }
    }
    // The loop needs no end condition, as the steps grow until one fits: for 100000 seconds even 5
    // hours reach only 72000, and the next step, 10 hours, reaches 144000.
    for (std::int64_t power = kHour;; power *= 10) {
        for (std::int64_t step : {power, 2 * power, 5 * power}) {
            if (highest <= kMostGridLines * step) {
                return step;
            }
        }
    }
}

}  // namespace

QString HoursAndMinutes(std::int64_t seconds) {
    // The last three characters are cut off, which drops the seconds from a text ending in a colon
    // and two digits. Nothing is rounded up.
    return QString::fromStdString(DurationText(seconds)).chopped(3);
}

UsageChart::UsageChart(QWidget* parent, const char* name, const QString& title)
    : QFrame(parent), title_(title) {
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    PaintScheme(kBrickScheme);
    // Sets step_ and top_ before the first painting, since YOf divides by top_. An empty chart
    // gets one step of 15 minutes. The mark -1 matches no bar.
    SetBars({}, -1, std::nullopt);
}

void UsageChart::SetTitle(const QString& title) {
    title_ = title;
    update();
}

void UsageChart::SetBars(std::vector<ChartBar> bars, int marked, std::optional<ChartLevel> level) {
    bars_ = std::move(bars);
    marked_ = marked;
    level_ = std::move(level);
    // The level counts towards the highest value, so its line stays inside the plot even when
    // every bar is lower.
    std::int64_t highest = level_ ? level_->seconds : 0;
    for (const ChartBar& bar : bars_) {
        highest = std::max(highest, bar.seconds);
    }
    step_ = StepFor(highest);
    // Rounds up to whole steps, at least one: 5000 seconds with a step of 1800 give 3 steps and a
    // top of 5400.
    top_ = std::max<std::int64_t>(1, (highest + step_ - 1) / step_) * step_;
    update();
}

void UsageChart::PaintScheme(const TSchemeRec& scheme) {
    ground_ = ColourOf(scheme.PanelColor);
    bar_ = ColourOf(scheme.AccentColor);
    markedBar_ = ColourOf(scheme.TextColor);
    text_ = ColourOf(scheme.TextColor);
    // The grid is derived from the ground, so it stays a faint shade of it in every scheme.
    grid_ = ground_.darker(115);
    setPalette(PaletteFrom(ground_, text_));
    update();
}

QRect UsageChart::PlotArea() const {
    const QFontMetrics metrics(ChartFont());
    const bool valueTexts = std::any_of(
        bars_.begin(), bars_.end(), [](const ChartBar& bar) { return !bar.valueText.isEmpty(); });
    // The top value stands for the whole scale when the left margin is measured, so top_ must be
    // set before this is called.
    const int scaleWidth = metrics.horizontalAdvance(HoursAndMinutes(top_));
    return contentsRect().adjusted(kMargin + scaleWidth + 3,
                                   kTitleHeight + (valueTexts ? kValueTextHeight : 2), -kMargin,
                                   -kLabelHeight);
}

int UsageChart::YOf(std::int64_t seconds) const {
    const QRect plot = PlotArea();
    // Zero lies on the bottom row and top_ on the top row, hence the height less one. In a plot
    // 101 pixels high, half of top_ lies 50 rows above the bottom. Multiplying before dividing
    // keeps the fraction.
    return plot.bottom() - static_cast<int>(seconds * (plot.height() - 1) / top_);
}

QRect UsageChart::SlotOf(int index) const {
    const QRect plot = PlotArea();
    const auto count = static_cast<int>(bars_.size());
    // Both edges are computed from the index, so each slot begins where the one before ends and
    // the spare pixels are spread: 100 pixels for three bars give widths of 33, 33 and 34. There
    // must be at least one bar, as the count divides.
    const int left = plot.left() + plot.width() * index / count;
    const int right = plot.left() + plot.width() * (index + 1) / count;
    return {left, plot.top(), right - left, plot.height()};
}

QRect UsageChart::BarRect(int index) const {
    const ChartBar& bar = bars_.at(static_cast<std::size_t>(index));
    // A bar without time has an empty rectangle, which DrawBars takes as nothing to fill.
    if (bar.seconds <= 0) {
        return {};
    }
    const QRect slot = SlotOf(index);
    // A quarter of the slot stays free, but at least two pixels, so that neighbours do not touch:
    // a slot of 20 leaves 2 on the left and 3 on the right, and the bar is 15 wide.
    const int gap = std::max(2, slot.width() / 4);
    const int top = std::min(YOf(bar.seconds), slot.bottom());  // a second still shows
    return QRect(QPoint(slot.left() + gap / 2, top),
                 QPoint(slot.right() - (gap - gap / 2), slot.bottom()));
}

std::optional<int> UsageChart::LevelY() const {
    if (!level_) {
        return std::nullopt;
    }
    return YOf(level_->seconds);
}

void UsageChart::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Set before the parts are drawn, because DrawLabels and DrawLevel measure their texts with
    // the painter's font.
    painter.setFont(ChartFont());
    painter.setPen(text_);
    painter.drawText(QRect(contentsRect().left() + kMargin, contentsRect().top() + 1,
                           contentsRect().width(), kTitleHeight),
                     Qt::AlignLeft | Qt::AlignTop, title_);
    DrawScale(painter);
    DrawBars(painter);
    DrawLabels(painter);
    DrawLevel(painter);
}

void UsageChart::DrawScale(QPainter& painter) const {
    const QRect plot = PlotArea();
    // The lines begin at the first step. Zero gets the base line below instead, one row under the
    // plot, where no bar covers it.
    for (std::int64_t seconds = step_; seconds <= top_; seconds += step_) {
        const int y = YOf(seconds);
        painter.setPen(grid_);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text_);
        painter.drawText(QRect(contentsRect().left(), y - kLabelHeight / 2,
                               plot.left() - 3 - contentsRect().left(), kLabelHeight),
                         Qt::AlignRight | Qt::AlignVCenter, HoursAndMinutes(seconds));
    }
    painter.setPen(text_);
    painter.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
}

void UsageChart::DrawBars(QPainter& painter) const {
    for (int index = 0; index < static_cast<int>(bars_.size()); ++index) {
        const QRect bar = BarRect(index);
        if (!bar.isEmpty()) {
            painter.fillRect(bar, index == marked_ ? markedBar_ : bar_);
        }
        const QString& value = bars_[static_cast<std::size_t>(index)].valueText;
        if (!value.isEmpty()) {
            const QRect slot = SlotOf(index);
            // The text stands just above its bar, or on the base where there is no bar.
            const int bottom = bar.isEmpty() ? slot.bottom() : bar.top() - 1;
            painter.setPen(text_);
            // The text may reach four pixels into the slots on both sides, as it can be wider than
            // a narrow bar.
            painter.drawText(QRect(slot.left() - 4, bottom - kValueTextHeight, slot.width() + 8,
                                   kValueTextHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, value);
        }
    }
}

void UsageChart::DrawLabels(QPainter& painter) const {
    const QFontMetrics metrics(painter.font());
    const int top = PlotArea().bottom() + 2;
    int freeFrom = contentsRect().left();
    painter.setPen(text_);
    for (int index = 0; index < static_cast<int>(bars_.size()); ++index) {
        const QString& label = bars_[static_cast<std::size_t>(index)].label;
        const int width = metrics.horizontalAdvance(label);
        const int left = SlotOf(index).center().x() - width / 2;
        // A label that would run into the last one drawn is left out, not shortened. With centres
        // at 30, 40, 50 and 60, labels 20 wide and a space of 3, the first starts at 20 and blocks
        // up to 43; the next two would start at 30 and 40 and are skipped, and the fourth is drawn
        // at 50.
        if (label.isEmpty() || left < freeFrom) {
            continue;
        }
        painter.drawText(QRect(left, top, width + 1, kLabelHeight), Qt::AlignLeft | Qt::AlignTop,
                         label);
        freeFrom = left + width + metrics.horizontalAdvance(' ');
    }
}

// The line across the bars, and beside the title a piece of it with its name.
void UsageChart::DrawLevel(QPainter& painter) const {
    if (!level_) {
        return;
    }
    const QRect plot = PlotArea();
    QPen pen(kLevelColour, 1, Qt::DashLine);
    painter.setPen(pen);
    const int y = YOf(level_->seconds);
    painter.drawLine(plot.left(), y, plot.right(), y);
    const QFontMetrics metrics(painter.font());
    const int nameWidth = metrics.horizontalAdvance(level_->name);
    // The name is set against the right edge, and its dash of 14 pixels is placed from the name
    // leftwards, so both move with the name's length.
    const int nameLeft = contentsRect().right() - kMargin - nameWidth;
    const int keyY = contentsRect().top() + 1 + kTitleHeight / 2;
    painter.drawLine(nameLeft - 18, keyY, nameLeft - 4, keyY);
    painter.setPen(text_);
    painter.drawText(QRect(nameLeft, contentsRect().top() + 1, nameWidth + 1, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignTop, level_->name);
}

}  // namespace orvetto
