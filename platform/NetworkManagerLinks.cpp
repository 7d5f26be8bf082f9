// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NetworkManagerLinks.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>

#include <cstdio>
#include <utility>
#include <vector>

namespace orvetto {
namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The longest a question to the service may wait: a service that hangs never hangs the program.
constexpr int kCallTimeoutMs = 1000;

constexpr const char* kServiceAbsent =
    "Orvetto: NetworkManager is not running; metered links are not counted until it is back\n";

// NetworkManager's NMDeviceType. Its Bluetooth devices are a phone's dial-up or network
// tethering, which carry the phone's mobile data.
LinkKind KindOfDeviceType(uint type) {
    switch (type) {
        case 1:
            return LinkKind::Ethernet;
        case 2:
            return LinkKind::WiFi;
        case 5:
        case 8:
            return LinkKind::Mobile;
        case 23:
            return LinkKind::Ppp;
        default:
            return LinkKind::Other;
    }
}

// NetworkManager's NMMetered; a value it may add later reads as unknown.
Metered MeteredOfValue(uint value) {
    return value <= static_cast<uint>(Metered::GuessNo) ? static_cast<Metered>(value)
                                                        : Metered::Unknown;
}

// Never starts the service: a system without it running is one where nothing is metered.
QDBusMessage CallOf(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    return call;
}

QDBusMessage PropertiesCall(const QString& devicePath) {
    return CallOf(devicePath, kPropertiesInterface, QStringLiteral("GetAll"), {kDeviceInterface});
}

std::optional<QVariantMap> PropertiesOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

// The device of DeviceAdded and DeviceRemoved. The slots take the message, as a slot taking the
// path is not connected before Qt has met the path's type.
QString DevicePathOf(const QDBusMessage& message) {
    return message.arguments().value(0).value<QDBusObjectPath>().path();
}

}  // namespace

void NetworkManagerLinks::Device::Take(const QVariantMap& properties) {
    for (auto property = properties.begin(); property != properties.end(); ++property) {
        const QString& name = property.key();
        if (name == u"IpInterface") {
            ipInterface = property.value().toString().toStdString();
        } else if (name == u"Interface") {
            interface = property.value().toString().toStdString();
        } else if (name == u"DeviceType") {
            kind = KindOfDeviceType(property.value().toUInt());
        } else if (name == u"Metered") {
            metered = MeteredOfValue(property.value().toUInt());
        }
    }
}

NetworkManagerLinks::NetworkManagerLinks(const QDBusConnection& bus)
    : bus_(bus), watcher_(kService, bus, QDBusServiceWatcher::WatchForOwnerChange) {
    FollowSignals();
    ReadDevices();
}

NetworkManagerLinks::~NetworkManagerLinks() = default;

// Followed before the first reading, so no change falls between the reading and the signals.
void NetworkManagerLinks::FollowSignals() {
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &NetworkManagerLinks::OnOwnerChanged);
    bus_.connect(kService, kManagerPath, kManagerInterface, QStringLiteral("DeviceAdded"), this,
                 SLOT(OnDeviceAdded(QDBusMessage)));
    bus_.connect(kService, kManagerPath, kManagerInterface, QStringLiteral("DeviceRemoved"), this,
                 SLOT(OnDeviceRemoved(QDBusMessage)));
    // Any path: the devices' paths are not known beforehand, and the bus matches no prefix here.
    bus_.connect(kService, QString(), kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                 {kDeviceInterface}, QString(), this, SLOT(OnPropertiesChanged(QDBusMessage)));
}

void NetworkManagerLinks::OnOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    if (newOwner.isEmpty()) {
        LoseService();
    } else {
        ReadDevices();
    }
}

// Also when a service that did not answer is heard of again.
void NetworkManagerLinks::ReadDevices() {
    std::optional<Devices> devices = AskDevices();
    if (!devices) {
        LoseService();
        return;
    }
    devices_ = std::move(*devices);
    serviceLost_ = false;
}

// The realized devices, which are the ones with a link in the kernel; a device realized later
// comes with DeviceAdded. Every device is asked at once, so a service that stopped answering
// costs one wait, not one per device.
std::optional<NetworkManagerLinks::Devices> NetworkManagerLinks::AskDevices() const {
    const QDBusMessage reply =
        bus_.call(CallOf(kManagerPath, kManagerInterface, QStringLiteral("GetDevices")),
                  QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    std::vector<std::pair<QString, QDBusPendingCall>> asked;
    for (const QDBusObjectPath& path :
         qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst())) {
        asked.emplace_back(path.path(),
                           bus_.asyncCall(PropertiesCall(path.path()), kCallTimeoutMs));
    }
    Devices devices;
    for (auto& [path, call] : asked) {
        call.waitForFinished();
        if (std::optional<QVariantMap> properties = PropertiesOf(call.reply())) {
            devices[path].Take(*properties);
        }
    }
    return devices;
}

void NetworkManagerLinks::LoseService() {
    devices_.clear();
    if (!serviceLost_) {
        std::fputs(kServiceAbsent, stderr);
        serviceLost_ = true;
    }
}

// A device gone again before it answers is left out; its DeviceRemoved follows.
void NetworkManagerLinks::OnDeviceAdded(const QDBusMessage& message) {
    if (serviceLost_) {
        ReadDevices();
        return;
    }
    const QString path = DevicePathOf(message);
    const std::optional<QVariantMap> properties =
        PropertiesOf(bus_.call(PropertiesCall(path), QDBus::Block, kCallTimeoutMs));
    if (properties) {
        Device device;
        device.Take(*properties);
        devices_[path] = std::move(device);
    }
}

void NetworkManagerLinks::OnDeviceRemoved(const QDBusMessage& message) {
    devices_.erase(DevicePathOf(message));
}

// A change of a device not yet read is left to its reading, which answers after the change.
void NetworkManagerLinks::OnPropertiesChanged(const QDBusMessage& message) {
    if (serviceLost_) {
        ReadDevices();
        return;
    }
    const auto device = devices_.find(message.path());
    const QVariantList arguments = message.arguments();
    if (device == devices_.end() || arguments.size() < 2 ||
        arguments.constFirst().toString() != kDeviceInterface) {
        return;
    }
    device->second.Take(qdbus_cast<QVariantMap>(arguments.at(1)));
}

const NetworkManagerLinks::Device* NetworkManagerLinks::Find(std::string_view interfaceName) const {
    for (const auto& [path, device] : devices_) {
        if (device.InterfaceName() == interfaceName) {
            return &device;
        }
    }
    return nullptr;
}

Metered NetworkManagerLinks::MeteredOf(std::string_view interfaceName) const {
    const Device* device = Find(interfaceName);
    return device != nullptr ? device->metered : Metered::NotReported;
}

LinkKind NetworkManagerLinks::KindOf(std::string_view interfaceName) const {
    const Device* device = Find(interfaceName);
    return device != nullptr ? device->kind : LinkKind::Other;
}

}  // namespace orvetto
