// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "ui/DesktopNotification.h"

namespace orvetto {

bool NotifyDesktop(const QString& title, const QString& text) {
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(service).value()) {
        return false;
    }
    QDBusMessage notify =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                       service, QStringLiteral("Notify"));
    // Application, the notice it replaces (none), icon, summary, body, actions, hints, and the
    // server's own timeout.
    notify << QStringLiteral("Orvetto") << 0U << QStringLiteral("orvetto") << title << text
           << QStringList() << QVariantMap() << -1;
    return bus.send(notify);
}

}  // namespace orvetto
