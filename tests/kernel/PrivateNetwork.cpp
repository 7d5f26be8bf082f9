// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateNetwork.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvetto::test {

// Gives a test its own network namespace or the reason it cannot have one. The first unmet need
// ends the attempt, and its text reaches SetUp, which skips the test or, where privileges are
// required, fails it.
std::string EnterPrivateNetwork() {
    if (::geteuid() != 0) {
        return "needs root to make a private network namespace with its own links";
    }
    if (::access("/dev/net/tun", R_OK | W_OK) != 0) {
        return std::string("needs /dev/net/tun to make links: ") + std::strerror(errno);
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        return std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
    }
    return {};
}

bool PrivilegedTestsRequired() {
    const char* required = std::getenv("ORVETTO_REQUIRE_PRIVILEGED");
    // Just the exact value "1" counts; "true" still means skipping.
    return required != nullptr && std::strcmp(required, "1") == 0;
}

void PrivateNetworkTest::SetUp() {
    std::string missing = EnterPrivateNetwork();
    if (missing.empty()) {
        return;
    }
    if (PrivilegedTestsRequired()) {
        FAIL() << missing << " (required: ORVETTO_REQUIRE_PRIVILEGED=1)";
    }
    GTEST_SKIP() << missing;
}

}  // namespace orvetto::test
