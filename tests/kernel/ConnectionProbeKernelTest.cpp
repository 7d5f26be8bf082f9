// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PrivateNetwork.h"
#include "TunLink.h"
#include "platform/ConnectionProbe.h"

namespace orvetto::test {
namespace {

// Names each instance of a table-driven test after its case.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& instance) const {
        return instance.param.name;
    }
};

// Makes a new probe for each reading, so nothing an earlier probe object held can affect the
// count. CountLinks is not called, so this measures the default choice of links.
int ProbeCount() {
    return MakeSystemConnectionProbe()->ActiveConnectionCount();
}

// The two flags are up and carrier, in that order; the tables below expect a PPP link to count
// only when both are true.
constexpr LinkSpec kActivePpp{LinkType::Ppp, true, true};

// Names follow the vector's size, so several calls on one vector stay distinct: after one link, a
// group of two becomes link1 and link2. Erasing an entry between calls could produce a name that
// is still in use.
void AddLinks(std::vector<TunLink>& links, int count, LinkSpec spec) {
    for (int i = 0; i < count; ++i) {
        links.emplace_back("link" + std::to_string(links.size()), spec);
    }
}

// One mix of links and the count expected of it. Rows are positional: {1, 2, 2, 2, 2, 1} means one
// active PPP link, eight links to be ignored and an expected count of 1.
struct CountCase {
    const char* name;
    int activePpp;
    int downPpp;
    int pppWithoutCarrier;
    int tun;
    int tap;
    int expected;
};

// Each ignored sort also has a row without any active link, so a failure there points to one rule.
// The mixed rows check that ignored links neither add to the count nor hide the active ones.
const CountCase kCountCases[] = {
    {"NoLinks", 0, 0, 0, 0, 0, 0},
    {"OnePppLink", 1, 0, 0, 0, 0, 1},
    {"ThreePppLinks", 3, 0, 0, 0, 0, 3},
    {"SixPppLinks", 6, 0, 0, 0, 0, 6},
    {"PlainTunIsNoConnection", 0, 0, 0, 1, 0, 0},
    {"TapIsNoConnection", 0, 0, 0, 0, 1, 0},
    {"PppLinkThatIsDownIsNoConnection", 0, 1, 0, 0, 0, 0},
    {"PppLinkWithoutCarrierIsNoConnection", 0, 0, 1, 0, 0, 0},
    {"OnePppLinkAmongIgnoredOnes", 1, 2, 2, 2, 2, 1},
    {"ThreePppLinksAmongIgnoredOnes", 3, 1, 1, 1, 1, 3},
};

// GoogleTest finds this overload through the argument's namespace and shows the case name in its
// messages instead of the raw bytes.
void PrintTo(const CountCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeCounts : public PrivateNetworkTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ProbeCounts, OnlyPppLinksThatAreUpWithCarrier) {
    const CountCase& c = GetParam();
    std::vector<TunLink> links;
    AddLinks(links, c.activePpp, kActivePpp);
    AddLinks(links, c.downPpp, {LinkType::Ppp, false, true});
    AddLinks(links, c.pppWithoutCarrier, {LinkType::Ppp, true, false});
    AddLinks(links, c.tun, {LinkType::Tun, true, true});
    AddLinks(links, c.tap, {LinkType::Tap, true, true});
    EXPECT_EQ(ProbeCount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kernel, ProbeCounts, ::testing::ValuesIn(kCountCases), CaseName());

// The ways a standing connection ends.
struct LossCase {
    const char* name;
    // May shorten the vector, so a caller that loses several links must go from the last index to
    // the first.
    void (*lose)(std::vector<TunLink>& links, std::size_t index);
};

const LossCase kLossCases[] = {
    {"LinkGoesAway",
     [](std::vector<TunLink>& links, std::size_t index) {
         // Erasing the entry destroys its TunLink, and that is what takes the link away.
         links.erase(links.begin() + static_cast<std::ptrdiff_t>(index));
     }},
    {"LinkIsTakenDown",
     [](std::vector<TunLink>& links, std::size_t index) { links[index].SetUp(false); }},
    {"LinkLosesCarrier",
     [](std::vector<TunLink>& links, std::size_t index) { links[index].SetCarrier(false); }},
};

void PrintTo(const LossCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeLosses : public PrivateNetworkTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(ProbeLosses, CountDropsWithEachLostLink) {
    constexpr std::size_t kLinks = 3;
    std::vector<TunLink> links;
    AddLinks(links, kLinks, kActivePpp);
    // All links must count at the start, or the drops below would prove nothing about the losses.
    ASSERT_EQ(ProbeCount(), static_cast<int>(kLinks));
    // Runs left through 2, 1 and 0: the comparison comes before the decrement, so the body never
    // sees a wrapped index. Going from the back keeps the other indexes valid when a case erases
    // entries, and makes left both the index of the lost link and the number still standing.
    for (std::size_t left = kLinks; left-- > 0;) {
        GetParam().lose(links, left);
        EXPECT_EQ(ProbeCount(), static_cast<int>(left));
    }
}

INSTANTIATE_TEST_SUITE_P(Kernel, ProbeLosses, ::testing::ValuesIn(kLossCases), CaseName());

// Links as a mobile modem, a phone's tethering and pppd make them: a raw-IP wwan0, an
// Ethernet-like usb0 and PPP links, counted as [Links] Count chooses.
struct NamedLink {
    const char* name;
    LinkSpec spec;
};

constexpr LinkSpec kActiveTun{LinkType::Tun, true, true};
constexpr LinkSpec kActiveTap{LinkType::Tap, true, true};

struct ChosenCase {
    const char* name;
    // Entries as CountedLinks::FromEntries takes them: "ppp" for PPP links, a pattern such as
    // "wwan*" or a full name such as "usb0".
    std::vector<std::string> count;
    std::vector<NamedLink> links;
    int expected;
};

// The expected count is not always the number of chosen links. A chosen wwan0 and usb0 together
// give 1, wwan0 with ppp0 gives 1, and wwan0 with two PPP links gives 2, so the other link adds
// nothing beside PPP.
const ChosenCase kChosenCases[] = {
    {"DefaultCountsNoOtherLink", {"ppp"}, {{"wwan0", kActiveTun}, {"usb0", kActiveTap}}, 0},
    {"DefaultCountsThePppLink", {"ppp"}, {{"ppp0", kActivePpp}, {"wwan0", kActiveTun}}, 1},
    {"MobileLinkByPattern", {"ppp", "wwan*"}, {{"wwan0", kActiveTun}}, 1},
    {"MobileLinkThatIsDown", {"wwan*"}, {{"wwan0", {LinkType::Tun, false, true}}}, 0},
    {"MobileLinkWithoutCarrier", {"wwan*"}, {{"wwan0", {LinkType::Tun, true, false}}}, 0},
    {"TetheringByName", {"usb0"}, {{"usb0", kActiveTap}, {"usb1", kActiveTap}}, 1},
    {"OtherNamesAreNotCounted", {"usb0"}, {{"usb1", kActiveTap}, {"wwan0", kActiveTun}}, 0},
    {"TwoChosenLinksAreOneConnection",
     {"wwan*", "usb0"},
     {{"wwan0", kActiveTun}, {"usb0", kActiveTap}},
     1},
    {"PppOverAMobileLinkIsOneConnection",
     {"ppp", "wwan*"},
     {{"wwan0", kActiveTun}, {"ppp0", kActivePpp}},
     1},
    {"TwoPppLinksOverAMobileLinkAreNoConnection",
     {"ppp", "wwan*"},
     {{"wwan0", kActiveTun}, {"ppp0", kActivePpp}, {"ppp1", kActivePpp}},
     2},
    {"PppLeftOutIsNotCounted", {"wwan*"}, {{"ppp0", kActivePpp}}, 0},
    {"PppLinkByName", {"ppp1"}, {{"ppp0", kActivePpp}, {"ppp1", kActivePpp}}, 1},
};

void PrintTo(const ChosenCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeCountsChosenLinks : public PrivateNetworkTest,
                               public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(ProbeCountsChosenLinks, AsTheSettingsChoose) {
    const ChosenCase& c = GetParam();
    std::vector<TunLink> links;
    for (const NamedLink& link : c.links) {
        // Fixed names such as wwan0 work because the test has a network namespace of its own;
        // outside it they could clash with the machine's links.
        links.emplace_back(link.name, link.spec);
    }
    std::unique_ptr<ConnectionProbe> probe = MakeSystemConnectionProbe();
    // The choice belongs to this probe object and must be set before counting. ProbeCount would
    // not do here, as it makes a new probe with the default choice.
    probe->CountLinks(CountedLinks::FromEntries(c.count));
    EXPECT_EQ(probe->ActiveConnectionCount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kernel, ProbeCountsChosenLinks, ::testing::ValuesIn(kChosenCases),
                         CaseName());

// What the settings show to choose from: every link but the loopback, with its kind and state.
// The machine's own NetworkManager, if it runs, knows nothing of these links: the system bus is
// one that is not there, so that nothing is reported whatever the machine runs.
TEST_F(PrivateNetworkTest, PresentLinksShowKindAndState) {
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvetto-no-bus", 1);
    std::vector<TunLink> links;
    links.emplace_back("wwan0", kActiveTun);
    links.emplace_back("usb0", LinkSpec{LinkType::Tap, false, true});
    links.emplace_back("ppp0", kActivePpp);
    links.emplace_back("tun0", kActiveTun);
    std::vector<PresentLink> present = MakeSystemConnectionProbe()->PresentLinks();
    // Sorting by name keeps the test from depending on the order in which the probe lists links.
    std::sort(present.begin(), present.end(),
              [](const PresentLink& a, const PresentLink& b) { return a.name < b.name; });
    // The last field is the state: usb0 was made down, so it is listed with false, not left out.
    // wwan0 and tun0 were made from the same spec, so their different kinds can come only from
    // their names.
    const std::vector<PresentLink> expected{
        {"ppp0", LinkKind::Ppp, Metered::NotReported, true},
        {"tun0", LinkKind::Other, Metered::NotReported, true},
        {"usb0", LinkKind::Ethernet, Metered::NotReported, false},
        {"wwan0", LinkKind::Mobile, Metered::NotReported, true},
    };
    EXPECT_EQ(present, expected);
}

}  // namespace
}  // namespace orvetto::test
