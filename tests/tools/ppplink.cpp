// SPDX-License-Identifier: GPL-3.0-or-later
// ppplink: holds network interfaces up the way pppd holds its links, for tests.
//
//   ppplink [--ppp N] [--no-carrier M] [--other K] [--raw-ip R] [--name-prefix P]
//
// Creates N PPP links that are up with carrier, M PPP links that are up without carrier and K
// Ethernet-like (tap) and R raw-IP links as a mobile modem makes them (tuns of no link-layer
// type), both up with carrier, in the current network namespace, prints "ready" once the kernel
// shows all of them so, and keeps them until stdin reaches end of file or SIGTERM, SIGINT or
// SIGHUP arrives. The links go with their descriptors; then it prints "down S", S being the
// seconds they were up.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TunLink.h"

namespace {

using orvetto::test::LinkSpec;
using orvetto::test::LinkType;
using orvetto::test::TunLink;

struct Options {
    int ppp = 0;
    int noCarrier = 0;
    int other = 0;
    int rawIp = 0;
    std::string namePrefix = "link";
};

constexpr int kMaxLinksPerKind = 100;

int ParseCount(std::string_view option, std::string_view text) {
    int value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kMaxLinksPerKind) {
        throw std::invalid_argument(std::string(option) + " wants a count from 0 to " +
                                    std::to_string(kMaxLinksPerKind));
    }
    return value;
}

Options ParseOptions(int argc, char* argv[]) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        std::string_view option = argv[i];
        if (i + 1 >= argc) {
            throw std::invalid_argument(std::string(option) + " wants a value");
        }
        std::string_view value = argv[i + 1];
        if (option == "--ppp") {
            options.ppp = ParseCount(option, value);
        } else if (option == "--no-carrier") {
            options.noCarrier = ParseCount(option, value);
        } else if (option == "--other") {
            options.other = ParseCount(option, value);
        } else if (option == "--raw-ip") {
            options.rawIp = ParseCount(option, value);
        } else if (option == "--name-prefix") {
            options.namePrefix = value;
        } else {
            throw std::invalid_argument("unknown option " + std::string(option));
        }
    }
    return options;
}

std::vector<TunLink> CreateLinks(const Options& options) {
    struct Group {
        int count;
        LinkSpec spec;
    };
    const Group groups[] = {
        {options.ppp, {LinkType::Ppp, true, true}},
        {options.noCarrier, {LinkType::Ppp, true, false}},
        {options.other, {LinkType::Tap, true, true}},
        {options.rawIp, {LinkType::Tun, true, true}},
    };
    std::vector<TunLink> links;
    for (const Group& group : groups) {
        for (int i = 0; i < group.count; ++i) {
            links.emplace_back(options.namePrefix + std::to_string(links.size()), group.spec);
        }
    }
    return links;
}

// Blocked, so that they wait in the signal descriptor instead of ending the process.
int BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) < 0) {
        throw std::runtime_error("cannot block the stop signals");
    }
    int fd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open a signal descriptor");
    }
    return fd;
}

// Returns once stdin has ended (or failed) or a stop signal has come.
void AwaitStop(int signalFd) {
    pollfd watched[] = {{STDIN_FILENO, POLLIN, 0}, {signalFd, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0) {
            return;
        }
        char discarded[256];
        if (watched[0].revents != 0 && ::read(STDIN_FILENO, discarded, sizeof discarded) <= 0) {
            return;
        }
    }
}

void Run(const Options& options) {
    int signalFd = BlockStopSignals();
    std::chrono::steady_clock::time_point upSince;
    {
        std::vector<TunLink> links = CreateLinks(options);
        upSince = std::chrono::steady_clock::now();
        std::printf("ready\n");
        std::fflush(stdout);
        AwaitStop(signalFd);
    }
    std::chrono::duration<double> up = std::chrono::steady_clock::now() - upSince;
    std::printf("down %.3f\n", up.count());
}

}  // namespace

int main(int argc, char* argv[]) {
    signal(SIGPIPE, SIG_IGN);
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "ppplink: %s\nusage: ppplink [--ppp N] [--no-carrier M] [--other K] "
                     "[--name-prefix P]\n",
                     error.what());
        return 2;
    }
    try {
        Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ppplink: %s\n", error.what());
        return 1;
    }
    return 0;
}
