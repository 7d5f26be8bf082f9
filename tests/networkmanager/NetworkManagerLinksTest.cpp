// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <optional>
#include <string>

#include "NetworkManagerMock.h"
#include "platform/NetworkManagerLinks.h"

namespace orvetto::test {
namespace {

// Checks how metered states and device kinds are read from NetworkManager and kept up to date,
// using a mock service on a private bus. SetUp makes the bus and the mock object; the tests then
// decide when to start the service, add devices and call Follow. That order matters: a device
// added before Follow is part of the initial reading, one added later must be noticed as a change.
// Changes arrive over D-Bus, so they are awaited, while initial readings are checked at once.
const std::string kServiceAbsentLine =
    "Orvetto: NetworkManager is not running; metered links are not counted until it is back\n";

class NetworkManagerLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingMockTools();
        if (!missing.empty()) {
            // A skip in SetUp also keeps the test body from running, so the empty optionals below
            // are not used.
            GTEST_SKIP() << missing;
        }
        bus.emplace();
        manager.emplace(bus->Address());
    }

    // Follows the mock on a connection of its own, as the program does on the system bus.
    void Follow() {
        // Tests check values and captured output straight after this, so the initial reading must
        // be finished when the constructor returns.
        links = std::make_unique<NetworkManagerLinks>(bus->Connect(QStringLiteral("links")));
    }

    // Lets D-Bus deliver until the interface reads as expected.
    bool AwaitMetered(const char* interfaceName, Metered expected) const {
        // qWaitFor processes events between checks, which lets D-Bus signals in; when its default
        // timeout runs out it returns false.
        return QTest::qWaitFor([&] { return links->MeteredOf(interfaceName) == expected; });
    }

    // Destruction runs in reverse order of declaration: links goes first, then the mock, and the
    // bus they both use goes last.
    std::optional<PrivateBus> bus;
    std::optional<NetworkManagerMock> manager;
    std::unique_ptr<NetworkManagerLinks> links;
};

struct MeteredCase {
    const char* ipInterface;
    uint metered;
    Metered expected;
};

TEST_F(NetworkManagerLinksTest, ReadsWhetherEachDeviceIsMeteredByItsIpInterface) {
    // The value 0 and the unlisted 9 must both read as Unknown.
    const MeteredCase cases[] = {
        {"wwan0", 1, Metered::Yes},     {"wwan1", 3, Metered::GuessYes},
        {"wwan2", 2, Metered::No},      {"wwan3", 4, Metered::GuessNo},
        {"wwan4", 0, Metered::Unknown}, {"wwan5", 9, Metered::Unknown},
    };
    manager->Start();
    int device = 0;
    for (const MeteredCase& c : cases) {
        const QString index = QString::number(device++);
        // The first device gets wwan0 as its IP interface and cdc-wdm0 as its own. Keeping the two
        // names different shows which one a lookup goes by.
        manager->AddDevice(
            {"modem" + index, c.ipInterface, kModemDevice, c.metered, "cdc-wdm" + index});
    }
    Follow();
    for (const MeteredCase& c : cases) {
        SCOPED_TRACE(c.ipInterface);
        EXPECT_EQ(links->MeteredOf(c.ipInterface), c.expected);
    }
    // A device with an IP interface goes by it alone.
    EXPECT_EQ(links->MeteredOf("cdc-wdm0"), Metered::NotReported);
    // No device has this name. NotReported means that there is no device to ask, whereas Unknown
    // is the reading of a device that exists.
    EXPECT_EQ(links->MeteredOf("eth7"), Metered::NotReported);
}

struct KindCase {
    const char* interfaceName;
    uint deviceType;
    LinkKind expected;
};

TEST_F(NetworkManagerLinksTest, TellsEachDeviceKindFromItsType) {
    const KindCase cases[] = {
        {"enp1s0", kEthernetDevice, LinkKind::Ethernet},
        {"wlp2s0", kWiFiDevice, LinkKind::WiFi},
        {"bnep0", kBluetoothDevice, LinkKind::Mobile},
        {"wwan0", kModemDevice, LinkKind::Mobile},
        {"ppp0", kPppDevice, LinkKind::Ppp},
        {"dummy0", kGenericDevice, LinkKind::Other},
    };
    manager->Start();
    int device = 0;
    for (const KindCase& c : cases) {
        manager->AddDevice({"device" + QString::number(device++), c.interfaceName, c.deviceType, 0,
                            c.interfaceName});
    }
    // The template's own devices; its Ethernet device has no IP interface and goes by its own.
    manager->AddEthernetDevice(QStringLiteral("wired"), QStringLiteral("eth0"));
    manager->AddWiFiDevice(QStringLiteral("wireless"), QStringLiteral("wlan0"));
    Follow();
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.interfaceName);
        EXPECT_EQ(links->KindOf(c.interfaceName), c.expected);
    }
    EXPECT_EQ(links->KindOf("eth0"), LinkKind::Ethernet);
    EXPECT_EQ(links->KindOf("wlan0"), LinkKind::WiFi);
    // An interface without a device gets the same kind as the generic dummy0, so Other does not
    // prove that a device is there.
    EXPECT_EQ(links->KindOf("tun0"), LinkKind::Other);
}

// One change of the followed device and what it reads as then.
struct ChangeCase {
    const char* property;
    QVariant value;
    const char* interfaceName;
    Metered metered;
    LinkKind kind;
};

TEST_F(NetworkManagerLinksTest, FollowsChangesOfADevicesProperties) {
    // The steps build on each other, so their order matters. Each changes one property and lists
    // the whole reading: when IpInterface becomes empty, the device is found as cdc-wdm0 and still
    // has the GuessYes of the step before.
    const ChangeCase steps[] = {
        {"Metered", 2u, "wwan0", Metered::No, LinkKind::Mobile},
        {"Metered", 3u, "wwan0", Metered::GuessYes, LinkKind::Mobile},
        {"IpInterface", QStringLiteral(""), "cdc-wdm0", Metered::GuessYes, LinkKind::Mobile},
        {"IpInterface", QStringLiteral("wwan1"), "wwan1", Metered::GuessYes, LinkKind::Mobile},
        {"DeviceType", kEthernetDevice, "wwan1", Metered::GuessYes, LinkKind::Ethernet},
        {"Metered", 1u, "wwan1", Metered::Yes, LinkKind::Ethernet},
    };
    manager->Start();
    // The device's own interface is not given here, yet the third step relies on its being
    // cdc-wdm0.
    manager->AddDevice({QStringLiteral("modem"), QStringLiteral("wwan0"), kModemDevice, 1});
    Follow();
    ASSERT_EQ(links->MeteredOf("wwan0"), Metered::Yes);
    for (const ChangeCase& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.property << " " << step.interfaceName);
        manager->SetDeviceProperty(QStringLiteral("modem"), step.property, step.value);
        // Both readings are awaited together. In the DeviceType step the metered state stays
        // GuessYes, so waiting for that alone would succeed on the old reading.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return links->MeteredOf(step.interfaceName) == step.metered &&
                   links->KindOf(step.interfaceName) == step.kind;
        }));
    }
    // After the move to wwan1 the old name must find nothing, or one device would answer to two
    // names.
    EXPECT_EQ(links->MeteredOf("wwan0"), Metered::NotReported);
}

TEST_F(NetworkManagerLinksTest, SeesDevicesAddedAndRemovedWhileFollowing) {
    manager->Start();
    Follow();
    // Shows that the device was not there at the initial reading, so the Yes below must come from
    // following the service.
    EXPECT_EQ(links->MeteredOf("wwan0"), Metered::NotReported);
    manager->AddDevice({QStringLiteral("modem"), QStringLiteral("wwan0"), kModemDevice, 1});
    EXPECT_TRUE(AwaitMetered("wwan0", Metered::Yes));
    EXPECT_EQ(links->KindOf("wwan0"), LinkKind::Mobile);
    manager->RemoveDevice(QStringLiteral("modem"));
    EXPECT_TRUE(AwaitMetered("wwan0", Metered::NotReported));
    EXPECT_EQ(links->KindOf("wwan0"), LinkKind::Other);
}

// Each time the service goes, one line; its return is read whole, without DeviceAdded.
TEST_F(NetworkManagerLinksTest, ForgetsTheDevicesWhileTheServiceIsGoneAndReadsThemWhenBack) {
    manager->Start();
    manager->AddDevice({QStringLiteral("modem"), QStringLiteral("wwan0"), kModemDevice, 1});
    Follow();
    ASSERT_EQ(links->MeteredOf("wwan0"), Metered::Yes);
    // The second round shows that the line is written again for a new loss, and that following
    // still works after one return.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ::testing::internal::CaptureStderr();
        manager->Stop();
        EXPECT_TRUE(AwaitMetered("wwan0", Metered::NotReported));
        EXPECT_EQ(links->KindOf("wwan0"), LinkKind::Other);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), kServiceAbsentLine);

        ::testing::internal::CaptureStderr();
        manager->Start();
        // The value 3 differs from the initial 1, so in the first round a reading remembered from
        // before the stop could not pass.
        manager->AddDevice({QStringLiteral("modem"), QStringLiteral("wwan0"), kModemDevice, 3},
                           false);
        EXPECT_TRUE(AwaitMetered("wwan0", Metered::GuessYes));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(NetworkManagerLinksTest, WithoutTheServiceFromTheStartNothingIsReportedUntilItComes) {
    ::testing::internal::CaptureStderr();
    // Capturing must begin before this call, because the line about the absent service is written
    // while links is being constructed.
    Follow();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kServiceAbsentLine);
    EXPECT_EQ(links->MeteredOf("wwan0"), Metered::NotReported);
    EXPECT_EQ(links->KindOf("wwan0"), LinkKind::Other);

    manager->Start();
    manager->AddDevice({QStringLiteral("modem"), QStringLiteral("wwan0"), kModemDevice, 1}, false);
    EXPECT_TRUE(AwaitMetered("wwan0", Metered::Yes));
}

// The service holds its name but answers nothing: the reading gives up after its limit and
// reads again once the service is heard of.
TEST_F(NetworkManagerLinksTest, AServiceThatDoesNotAnswerCountsAsAbsentUntilHeardAgain) {
    manager->Start();
    manager->AddDevice({QStringLiteral("modem"), QStringLiteral("wwan0"), kModemDevice, 1});
    // The device is added before the freeze, so NotReported below comes from the missing answer,
    // not from a missing device.
    manager->Freeze();
    ::testing::internal::CaptureStderr();
    Follow();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kServiceAbsentLine);
    EXPECT_EQ(links->MeteredOf("wwan0"), Metered::NotReported);

    manager->Resume();
    // This change lets the service be heard of again. Its value differs from the 1 set before the
    // freeze, so GuessYes shows that the current state was read.
    manager->SetDeviceProperty(QStringLiteral("modem"), QStringLiteral("Metered"), 3u);
    EXPECT_TRUE(AwaitMetered("wwan0", Metered::GuessYes));
}

}  // namespace
}  // namespace orvetto::test
