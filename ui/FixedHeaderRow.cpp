// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FixedHeaderRow.h"

#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace orvetto {

FixedHeaderRow::FixedHeaderRow(int height, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), height_(height) {
    setObjectName("FixedRow");
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(height);
}

void FixedHeaderRow::SetFace(const QColor& face) {
    face_ = face;
    viewport()->update();
}

// The row's height is fixed, so no header text need be measured (which would load the fonts).
QSize FixedHeaderRow::sizeHint() const {
    return {length(), height_};
}

void FixedHeaderRow::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, face_);
    // The grid's own lines: the cell's right and bottom edges, in the colour the table draws them.
    QColor grid = palette().color(QPalette::Mid);
    if (auto* table = qobject_cast<const QTableView*>(parentWidget())) {
        QStyleOptionViewItem option;
        option.initFrom(table);
        grid = QColor::fromRgba(static_cast<QRgb>(
            table->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, table)));
    }
    painter->setPen(grid);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(palette().color(QPalette::WindowText));
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    painter->drawText(rect.adjusted(2, 0, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

}  // namespace orvetto
