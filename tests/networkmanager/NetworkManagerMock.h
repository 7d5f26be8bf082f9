// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>

#include "support/TempDir.h"

namespace orvetto::test {

// What the tests on a mocked NetworkManager need of the machine: dbus-daemon, and Debian's
// python with python3-dbusmock (the python first in PATH may lack it). Empty when all is there.
std::string MissingMockTools();

// A dbus-daemon of the test's own, listening on a socket file in a folder of its own, so it
// stays reachable from any network namespace. It ends with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& Address() const { return address_; }
    // A connection of the given name to the bus, closed with the object.
    QDBusConnection Connect(const QString& name) const;

private:
    TempDir folder_;
    QProcess daemon_;
    QString address_;
    mutable QStringList connections_;
};

// NMDeviceType values.
inline constexpr uint kEthernetDevice = 1;
inline constexpr uint kWiFiDevice = 2;
inline constexpr uint kBluetoothDevice = 5;
inline constexpr uint kModemDevice = 8;
inline constexpr uint kGenericDevice = 14;
inline constexpr uint kPppDevice = 23;

// A device as NetworkManager shows it under /org/freedesktop/NetworkManager/Devices/<name>.
struct MockDevice {
    QString name;
    QString ipInterface;
    uint type = kModemDevice;
    uint metered = 0;
    QString interface = QStringLiteral("cdc-wdm0");
};

// NetworkManager as python-dbusmock's template plays it on a bus, driven through the mock's
// own methods. Every call returns once the mock has done it; failures raise
// std::runtime_error. Neither starting nor stopping lets the caller's events run, so what the
// code under test sees of it happens only when the test lets events run.
class NetworkManagerMock {
public:
    explicit NetworkManagerMock(const QString& busAddress);
    ~NetworkManagerMock();
    NetworkManagerMock(const NetworkManagerMock&) = delete;
    NetworkManagerMock& operator=(const NetworkManagerMock&) = delete;

    // Until the service is on the bus and answers.
    void Start();
    // Kills the mock, until its name has left the bus.
    void Stop();
    // The mock keeps its name but answers nothing until resumed.
    void Freeze();
    void Resume();

    // With all its properties, and only then told with DeviceAdded unless told to keep quiet.
    void AddDevice(const MockDevice& device, bool announce = true);
    // The template's own devices.
    void AddEthernetDevice(const QString& name, const QString& interface);
    void AddWiFiDevice(const QString& name, const QString& interface);
    // Changes one of the device's properties and sends PropertiesChanged.
    void SetDeviceProperty(const QString& name, const QString& property, const QVariant& value);
    void RemoveDevice(const QString& name);

private:
    void Call(const QString& path, const QString& method, const QVariantList& arguments);

    QString busAddress_;
    QProcess process_;
    QString connectionName_;
    QDBusConnection driver_;
};

}  // namespace orvetto::test
