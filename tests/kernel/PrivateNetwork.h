// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace orvetto::test {

// Moves the calling process into a network namespace of its own, where it can make links
// without touching the machine's. Needs root and /dev/net/tun; returns what is missing, or
// nothing on success.
std::string EnterPrivateNetwork();

// CI sets ORVETTO_REQUIRE_PRIVILEGED=1: there a test that cannot get its namespace fails
// instead of skipping.
bool PrivilegedTestsRequired();

// Each test runs in a fresh namespace of its own.
class PrivateNetworkTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace orvetto::test
