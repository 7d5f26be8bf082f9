// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QSystemTrayIcon;

namespace orvetto {

// Waits, after a press of the right button on the tray icon, for that button's release, and
// reports it where it happens over the icon. Opening the menu on the press would let the
// release at the end of a small drag choose the item under the pointer.
class TrayMenuRelease final : public QObject {
public:
    TrayMenuRelease(QObject* parent, std::function<void(QPoint)> releasedOverIcon);

    void Await(const QSystemTrayIcon* icon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QPoint)> releasedOverIcon_;
    const QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace orvetto
