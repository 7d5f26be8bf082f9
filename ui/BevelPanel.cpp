// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BevelPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvetto {

BevelPanel::BevelPanel(const QString& caption, QWidget* parent, const char* name)
    : QLabel(caption, parent) {
    setObjectName(name);
    // Without this a label lets its parent's background show through.
    setAutoFillBackground(true);
}

void BevelPanel::SetBevel(Bevel bevel) {
    if (bevel_ != bevel) {
        bevel_ = bevel;
        update();
    }
}

void BevelPanel::paintEvent(QPaintEvent* event) {
    // The label paints first, so the bevel lines lie on top of its background and caption.
    QLabel::paintEvent(event);
    if (bevel_ == Bevel::Flat) {
        return;
    }
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // Light seems to fall from the top left: a raised panel has its light edges there, a lowered
    // one has the two colours swapped.
    const QColor topLeft = bevel_ == Bevel::Raised ? light : dark;
    const QColor bottomRight = bevel_ == Bevel::Raised ? dark : light;
    // The outermost pixels of the panel, down to its right and bottom edges.
    const QRect box = rect();
    painter.setPen(topLeft);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    // Drawn second, this colour also takes the bottom left and top right corners, which both pairs
    // of lines share.
    painter.setPen(bottomRight);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

ButtonPanel::ButtonPanel(const QString& caption, QWidget* parent, const char* name)
    : BevelPanel(caption, parent, name) {
    setAlignment(Qt::AlignCenter);
    SetBevel(Bevel::Raised);
}

void ButtonPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Directly connected slots run before the bevel changes and still see the panel raised.
    emit pressed();
    SetBevel(Bevel::Lowered);
}

void ButtonPanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Raised before the signal, so the button is already at rest while slots act on the release,
    // even if they take long.
    SetBevel(Bevel::Raised);
    emit released();
}

MenuPanelWidget::MenuPanelWidget(const QString& caption, QWidget* parent, const char* name)
    : BevelPanel(caption, parent, name) {
    // Without tracking, Qt reports moves only while a button is held, and `moved` would not be
    // emitted for a pointer just passing over.
    setMouseTracking(true);
}

// Leaves the bevel alone, unlike `ButtonPanel`; whoever receives the signals has to call
// `SetBevel`.
void MenuPanelWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit pressed();
}

void MenuPanelWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit released();
}

void MenuPanelWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit moved();
}

}  // namespace orvetto
