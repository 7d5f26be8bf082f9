// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QVariant>

#include "ui/TrayHost.h"

namespace orvetto {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// The question Qt's tray icon asks when it is created, so that the answer names the protocol
// the icon speaks.
bool HostRegistered(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);
    const QDBusReply<QVariant> reply = bus.call(get, QDBus::Block, 5000);
    return reply.isValid() && reply.value().toBool();
}

}  // namespace

StatusNotifierHost::StatusNotifierHost(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    present_ = HostRegistered(bus);
    auto* watcher =
        new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { present_ = true; });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { present_ = false; });
}

bool TrayTellsOfRightClickOnRelease() {
    return false;
}

}  // namespace orvetto
