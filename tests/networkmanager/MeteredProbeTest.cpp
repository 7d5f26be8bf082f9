// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NetworkManagerMock.h"
#include "TunLink.h"
#include "base/FileSystem.h"
#include "kernel/PrivateNetwork.h"
#include "log/DayView.h"
#include "log/SessionFiles.h"
#include "platform/ConnectionProbe.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "tracking/SessionTracker.h"

namespace orvetto::test {
namespace {

// The system bus of the whole run: the probe follows NetworkManager on Qt's system bus, which
// connects once, to the address in the environment at its first use.
class SystemBus final : public ::testing::Environment {
public:
    void SetUp() override {
        if (MissingMockTools().empty()) {
            bus_.emplace();
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->Address().toUtf8());
        }
    }
    void TearDown() override { bus_.reset(); }

    static const std::optional<PrivateBus>& Bus() { return bus_; }

private:
    static inline std::optional<PrivateBus> bus_;
};

[[maybe_unused]] const auto* const kSystemBus = ::testing::AddGlobalTestEnvironment(new SystemBus);

const QString kModem = QStringLiteral("modem");

CountedLinks PppAndMeteredLinks() {
    CountedLinks links;
    links.metered = true;
    return links;
}

// In a network namespace of its own, wwan0 is an IP tunnel that is up with carrier, as a mobile
// modem's link is, and NetworkManager calls the modem's device metered.
class MeteredProbeTest : public PrivateNetworkTest {
protected:
    void SetUp() override {
        PrivateNetworkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (!SystemBus::Bus()) {
            GTEST_SKIP() << MissingMockTools();
        }
        wwan0.emplace("wwan0", LinkSpec{LinkType::Tun, true, true});
        manager.emplace(SystemBus::Bus()->Address());
        manager->Start();
        manager->AddDevice({kModem, QStringLiteral("wwan0"), kModemDevice, 1});
        probe = MakeSystemConnectionProbe();
        probe->CountLinks(PppAndMeteredLinks());
    }

    void SetMetered(uint value) {
        manager->SetDeviceProperty(kModem, QStringLiteral("Metered"), value);
    }
    // Lets D-Bus deliver until the probe counts as expected.
    bool AwaitCount(int expected) const {
        return QTest::qWaitFor([&] { return probe->ActiveConnectionCount() == expected; });
    }

    std::optional<TunLink> wwan0;
    std::optional<NetworkManagerMock> manager;
    std::unique_ptr<ConnectionProbe> probe;
};

TEST_F(MeteredProbeTest, CountsTheLinkWhileNetworkManagerCallsItMetered) {
    EXPECT_EQ(probe->ActiveConnectionCount(), 1);
    SetMetered(2);
    EXPECT_TRUE(AwaitCount(0));
    SetMetered(3);
    EXPECT_TRUE(AwaitCount(1));
    manager->Stop();
    EXPECT_TRUE(AwaitCount(0));
    manager->Start();
    manager->AddDevice({kModem, QStringLiteral("wwan0"), kModemDevice, 1});
    EXPECT_TRUE(AwaitCount(1));
}

TEST_F(MeteredProbeTest, ASessionEndsWhenItsLinkIsNoLongerMeteredWithEverySecondLogged) {
    const TDateTime today = Day(2026, 3, 14);
    TempDir dir;
    FakeClock clock{today + Hms(10, 0, 0)};
    SessionFiles files{SystemFileSystem(), dir.Dir()};
    DayView view;
    view.picked = today;
    SessionTracker tracker{*probe, clock, files, view};
    tracker.LoadDayTable();
    const auto tick = [&] {
        clock.AdvanceMilliseconds(500);
        tracker.Tick();
    };
    constexpr int kConnectedTicks = 7;
    for (int i = 0; i < kConnectedTicks; ++i) {
        tick();
    }
    ASSERT_TRUE(tracker.SessionActive());
    const TSessionRec counted = tracker.CurrentSession();

    SetMetered(2);
    ASSERT_TRUE(AwaitCount(0));
    tick();
    EXPECT_FALSE(tracker.SessionActive());
    const std::vector<TSessionRec> logged = Records(dir.Read("Data.data"));
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_EQ(logged[0], counted);
    EXPECT_EQ(TimeText(logged[0].Duration), TimeText(3 * kOneSecond));
}

}  // namespace
}  // namespace orvetto::test
