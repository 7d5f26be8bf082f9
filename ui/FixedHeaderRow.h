// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QHeaderView>

namespace orvetto {

// The fixed first row of a grid: it stays in place however far the rows below scroll, is never
// selected, and is painted flat in a colour of its own with the grid's lines, its texts two
// pixels from the left like the cells'.
class FixedHeaderRow : public QHeaderView {
    Q_OBJECT

public:
    FixedHeaderRow(int height, QWidget* parent);

    void SetFace(const QColor& face);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int height_;
    QColor face_;
};

}  // namespace orvetto
