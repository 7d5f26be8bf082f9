// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>

namespace orvetto {

// A control of a form with its caption, placed at a point, its size to be fitted to its text
// later: measuring a text loads the fonts, which a window that starts hidden leaves to its first
// show.
template <typename Control>
Control* PlacedUnsized(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* control = new Control(text, parent);
    control->setObjectName(name);
    control->move(at);
    return control;
}

// A control of a form with its caption, placed at a point and sized to its text (a label, a
// check box, ...).
template <typename Control>
Control* Placed(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* control = PlacedUnsized<Control>(parent, name, text, at);
    control->adjustSize();
    return control;
}

// A panel with a raised, lowered or no bevel, painted in its own background.
inline QFrame* Panel(QWidget* parent, const char* name, QFrame::Shadow bevel,
                     const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | bevel);
    panel->setGeometry(geometry);
    panel->setAutoFillBackground(true);
    return panel;
}

}  // namespace orvetto
