// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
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

int ProbeCount() {
    return MakeSystemConnectionProbe()->ActivePppLinkCount();
}

constexpr LinkSpec kActivePpp{LinkType::Ppp, true, true};

void AddLinks(std::vector<TunLink>& links, int count, LinkSpec spec) {
    for (int i = 0; i < count; ++i) {
        links.emplace_back("link" + std::to_string(links.size()), spec);
    }
}

struct CountCase {
    const char* name;
    int activePpp;
    int downPpp;
    int pppWithoutCarrier;
    int tun;
    int tap;
    int expected;
};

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
    void (*lose)(std::vector<TunLink>& links, std::size_t index);
};

const LossCase kLossCases[] = {
    {"LinkGoesAway",
     [](std::vector<TunLink>& links, std::size_t index) {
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
    ASSERT_EQ(ProbeCount(), static_cast<int>(kLinks));
    for (std::size_t left = kLinks; left-- > 0;) {
        GetParam().lose(links, left);
        EXPECT_EQ(ProbeCount(), static_cast<int>(left));
    }
}

INSTANTIATE_TEST_SUITE_P(Kernel, ProbeLosses, ::testing::ValuesIn(kLossCases), CaseName());

}  // namespace
}  // namespace orvetto::test
