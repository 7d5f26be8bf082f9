// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TrayMenuRelease.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSystemTrayIcon>

namespace orvetto {

// Await sets this object as a filter on the whole application, and the next release of the right
// button takes it off and reports its place if it lies over the icon. A null icon_ means that no
// filter is in place.
TrayMenuRelease::TrayMenuRelease(QObject* parent, std::function<void(QPoint)> releasedOverIcon)
    : QObject(parent), releasedOverIcon_(std::move(releasedOverIcon)) {}

void TrayMenuRelease::Await(const QSystemTrayIcon* icon) {
    // A second press before any release only replaces the icon.
    if (icon_ == nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    icon_ = icon;
}

bool TrayMenuRelease::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) {
        return false;
    }
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // A tray that does not tell where the icon lies counts every release as over it.
    const QRect iconArea = icon_->geometry();
    const bool overIcon = iconArea.isEmpty() || iconArea.contains(at);
    // The waiting ends before the callback runs, because a menu opened there may run its own event
    // loop, or Await may be called again.
    icon_ = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
    if (overIcon) {
        releasedOverIcon_(at);
    }
    return false;
}

}  // namespace orvetto
