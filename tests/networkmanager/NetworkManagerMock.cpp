// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkManagerMock.h"

#include <signal.h>

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace orvetto::test {

// One method of an object the mock adds: its name, in and out signatures and python code.
struct MockMethod {
    QString name;
    QString in;
    QString out;
    QString code;
};

// A D-Bus structure of four strings, (ssss), so a QList of these goes out as a(ssss), the type the
// mock's AddObject expects for its methods.
QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method) {
    argument.beginStructure();
    argument << method.name << method.in << method.out << method.code;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order operator<< writes them; the two must change together.
// qDBusRegisterMetaType needs both, even though this code only sends the type.
const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method) {
    argument.beginStructure();
    argument >> method.name >> method.in >> method.out >> method.code;
    argument.endStructure();
    return argument;
}

}  // namespace orvetto::test

// Must stand at global scope, after the struct is complete and before the type is put into a
// QVariant.
Q_DECLARE_METATYPE(orvetto::test::MockMethod)

namespace orvetto::test {
namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
// Where the template puts the mock's own methods, and NetworkManager's object.
const QString kMockObject = QStringLiteral("/org/freedesktop");
const QString kManagerObject = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kPython = QStringLiteral("/usr/bin/python3");

// In milliseconds, as Qt's blocking calls take it; bounds each D-Bus call and each wait for the
// daemon's output.
constexpr int kCallLimitMs = 10'000;
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(10);

QString DevicePath(const QString& name) {
    return QStringLiteral("/org/freedesktop/NetworkManager/Devices/") + name;
}

[[noreturn]] void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Polls without letting the caller's events run; false when the limit passed first.
template <typename Condition>
bool AwaitWithoutEvents(const Condition& condition) {
    // The limit is checked only between tries, so a condition that itself blocks stretches it: a
    // call begun at 9.9 s that uses up its own 10 s ends the wait near 20 s.
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// The question goes to the bus daemon, not to the owner of the name, so it gets an answer even
// when that owner is stopped or gone.
bool HasOwner(const QDBusConnection& bus, const QString& name) {
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
            << name,
        QDBus::Block, kCallLimitMs);
    // An error reply counts as no owner, and a reply without arguments gives an invalid QVariant,
    // which reads as false.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// Without a running process processId() is 0, and kill(0, ...) would signal the caller's whole
// process group; hence the check.
void Signal(QProcess& process, int signal) {
    if (process.state() == QProcess::Running) {
        ::kill(static_cast<pid_t>(process.processId()), signal);
    }
}

// Qt keeps connections by name for the whole process, and connectToBus with a known name returns
// the old connection whatever the address. A new number for each mock keeps a second one from
// talking to the first one's bus.
int NextConnection() {
    static int connections = 0;
    return ++connections;
}

}  // namespace

std::string MissingMockTools() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return "needs dbus-daemon (scripts/install-deps.sh test)";
    }
    // execute waits for the exit code and gives a negative value when the interpreter can't be
    // started, so a missing python ends in this branch too.
    if (QProcess::execute(kPython, {QStringLiteral("-c"),
                                    QStringLiteral("import dbusmock.templates.networkmanager")}) !=
        0) {
        return "needs python3-dbusmock for /usr/bin/python3 (scripts/install-deps.sh test)";
    }
    return {};
}

PrivateBus::PrivateBus() {
    // Only the error channel is forwarded; standard output must stay readable here, since the
    // daemon prints its address there. With --nofork the daemon remains our own child, which the
    // destructor can kill.
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"),
         QStringLiteral("--print-address=1"),
         QStringLiteral("--address=unix:path=") + QString::fromStdString(folder_.File("bus"))});
    // One wait may bring only part of a line, so it repeats until a line end has arrived. A
    // timeout or an early exit of the daemon throws.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(kCallLimitMs)) {
            Fail(QStringLiteral("dbus-daemon gave no address: ") + daemon_.errorString());
        }
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

// The connections go first, then the daemon, and it is waited for here because folder_, which
// holds its socket, is destroyed only after this body.
PrivateBus::~PrivateBus() {
    for (const QString& name : connections_) {
        QDBusConnection::disconnectFromBus(name);
    }
    daemon_.kill();
    daemon_.waitForFinished();
}

// The name must be new in the process, or Qt hands back the existing connection. It is noted
// before the check, so the destructor also drops a connection that failed.
QDBusConnection PrivateBus::Connect(const QString& name) const {
    QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
    connections_.append(name);
    if (!bus.isConnected()) {
        Fail(QStringLiteral("no connection to the private bus: ") + bus.lastError().message());
    }
    return bus;
}

// driver_ is opened with connectionName_, so that member must stay declared before it.
NetworkManagerMock::NetworkManagerMock(const QString& busAddress)
    : busAddress_(busAddress),
      connectionName_(QStringLiteral("orvetto-mock-driver-%1").arg(NextConnection())),
      driver_(QDBusConnection::connectToBus(busAddress, connectionName_)) {
    // Both the element and the list need registering before AddDevice can marshal its list of
    // methods.
    qDBusRegisterMetaType<MockMethod>();
    qDBusRegisterMetaType<QList<MockMethod>>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libdbus looks here for the system bus, so the child takes NetworkManager's name on the
    // private bus instead of the machine's. Only the child's environment changes.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress_);
    process_.setProcessEnvironment(environment);
    // Its log of every call goes nowhere; its errors show.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
}

// kill sends SIGKILL, which also ends a process that Freeze has stopped.
NetworkManagerMock::~NetworkManagerMock() {
    process_.kill();
    process_.waitForFinished();
    // Qt closes a connection only when its last QDBusConnection object is gone, so driver_ lets go
    // of it before the name is disconnected.
    driver_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(connectionName_);
}

void NetworkManagerMock::Start() {
    process_.start(kPython, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                             QStringLiteral("--template"), QStringLiteral("networkmanager")});
    if (!process_.waitForStarted()) {
        Fail(QStringLiteral("the NetworkManager mock did not start: ") + process_.errorString());
    }
    const bool answers = AwaitWithoutEvents([this] {
        if (process_.state() != QProcess::Running) {
            Fail(QStringLiteral("the NetworkManager mock ended: ") + process_.errorString());
        }
        // A started process is not yet a service: until it owns the name, the bus answers with an
        // error and the poll goes on. Asking the manager's own object shows that the template is
        // loaded as well.
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, kManagerObject, kManagerInterface, QStringLiteral("GetDevices"));
        return driver_.call(call, QDBus::Block, kCallLimitMs).type() == QDBusMessage::ReplyMessage;
    });
    if (!answers) {
        Fail(QStringLiteral("the NetworkManager mock did not come on the bus"));
    }
}

void NetworkManagerMock::Stop() {
    process_.kill();
    process_.waitForFinished();
    // The bus learns of the death from the closed socket, which may come after the process has
    // been reaped. Waiting for it lets a later Start meet a free name.
    if (!AwaitWithoutEvents([this] { return !HasOwner(driver_, kService); })) {
        Fail(QStringLiteral("NetworkManager's name stayed on the bus"));
    }
}

// A stopped process keeps its socket open, so the bus still counts it as the owner and calls to it
// run into their timeouts. That holds for this class too: Call throws after 10 s while the mock is
// frozen.
void NetworkManagerMock::Freeze() {
    Signal(process_, SIGSTOP);
}

void NetworkManagerMock::Resume() {
    Signal(process_, SIGCONT);
}

void NetworkManagerMock::AddDevice(const MockDevice& device, bool announce) {
    const QString path = DevicePath(device.name);
    const QVariantMap properties{{QStringLiteral("Interface"), device.interface},
                                 {QStringLiteral("IpInterface"), device.ipInterface},
                                 {QStringLiteral("DeviceType"), device.type},
                                 {QStringLiteral("Metered"), device.metered}};
    // The empty list is wrapped with its element type so that it is sent as a(ssss); a plain empty
    // QVariantList would go out as av.
    Call(kMockObject, QStringLiteral("AddObject"),
         {path, kDeviceInterface, properties, QVariant::fromValue(QList<MockMethod>{})});
    if (announce) {
        // The object exists by now, so a listener that reads the properties on DeviceAdded finds
        // them. The path is a plain string for AddObject but an object path in the signal, to
        // match the signature "o".
        Call(kManagerObject, QStringLiteral("EmitSignal"),
             {kManagerInterface, QStringLiteral("DeviceAdded"), QStringLiteral("o"),
              QVariantList{QVariant::fromValue(QDBusObjectPath(path))}});
    }
}

void NetworkManagerMock::AddEthernetDevice(const QString& name, const QString& interface) {
    // Goes out as a signed 32-bit integer; a uint here would change the signature of the call.
    constexpr int kActivated = 100;
    Call(kMockObject, QStringLiteral("AddEthernetDevice"), {name, interface, kActivated});
}

void NetworkManagerMock::AddWiFiDevice(const QString& name, const QString& interface) {
    constexpr int kActivated = 100;
    Call(kMockObject, QStringLiteral("AddWiFiDevice"), {name, interface, kActivated});
}

void NetworkManagerMock::SetDeviceProperty(const QString& name, const QString& property,
                                           const QVariant& value) {
    // QDBusVariant makes the value a D-Bus variant whatever it holds; without it a uint would be
    // sent as a bare u.
    Call(kMockObject, QStringLiteral("SetProperty"),
         {DevicePath(name), kDeviceInterface, property, QVariant::fromValue(QDBusVariant(value))});
}

void NetworkManagerMock::RemoveDevice(const QString& name) {
    const QString path = DevicePath(name);
    // The object goes before the signal, so whoever looks it up on DeviceRemoved no longer finds
    // it.
    Call(kMockObject, QStringLiteral("RemoveObject"), {path});
    Call(kManagerObject, QStringLiteral("EmitSignal"),
         {kManagerInterface, QStringLiteral("DeviceRemoved"), QStringLiteral("o"),
          QVariantList{QVariant::fromValue(QDBusObjectPath(path))}});
}

void NetworkManagerMock::Call(const QString& path, const QString& method,
                              const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kMockInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = driver_.call(call, QDBus::Block, kCallLimitMs);
    // Error replies and timeouts both arrive as something other than a reply message, so either
    // one throws, with the method's name in front.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Fail(method + QStringLiteral(": ") + reply.errorMessage());
    }
}

}  // namespace orvetto::test
