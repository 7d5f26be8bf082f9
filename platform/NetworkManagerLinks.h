// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusServiceWatcher>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ConnectionProbe.h"

class QDBusMessage;

namespace orvetto {

// What NetworkManager tells of its devices on the system bus: each device's IP interface, its
// kind and whether it is metered. Follows the service's signals (devices added and removed,
// their properties changed, the service gone and back) instead of asking on every tick, so a
// question is a look into a map. Without the service every interface is NotReported; the
// service going away or not being there is told once on stderr, never in a box.
class NetworkManagerLinks final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkManagerLinks)
public:
    explicit NetworkManagerLinks(const QDBusConnection& bus = QDBusConnection::systemBus());
    ~NetworkManagerLinks() override;

    Metered MeteredOf(std::string_view interfaceName) const;
    // Other for an interface NetworkManager does not know.
    LinkKind KindOf(std::string_view interfaceName) const;

private slots:
    void OnDeviceAdded(const QDBusMessage& message);
    void OnDeviceRemoved(const QDBusMessage& message);
    void OnPropertiesChanged(const QDBusMessage& message);

private:
    struct Device {
        std::string ipInterface;
        // The device's own interface, which names it while it has no IP interface.
        std::string interface;
        LinkKind kind = LinkKind::Other;
        Metered metered = Metered::Unknown;

        const std::string& InterfaceName() const {
            return ipInterface.empty() ? interface : ipInterface;
        }
        void Take(const QVariantMap& properties);
    };
    using Devices = std::map<QString, Device>;

    const Device* Find(std::string_view interfaceName) const;
    void FollowSignals();
    void OnOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    // Reads every device anew; without an answer the service counts as gone.
    void ReadDevices();
    std::optional<Devices> AskDevices() const;
    void LoseService();

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    // By the device's object path.
    Devices devices_;
    // The service is gone or did not answer, which stderr has been told.
    bool serviceLost_ = false;
};

}  // namespace orvetto
