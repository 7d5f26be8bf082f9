// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace orvetto::test {

// The hint the settings dialog shows once the pointer has moved over one of its controls.
inline QString HintAfterMovingOver(QWidget* dialog, QWidget* control) {
    QTest::mouseMove(control, {2, 2});
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    return dialog->findChild<QLabel*>("Label1")->text();
}

}  // namespace orvetto::test
