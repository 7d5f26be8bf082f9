// SPDX-License-Identifier: GPL-3.0-or-later
#include "TunLink.h"

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace orvetto::test {
namespace {

// Reads errno, so it has to run before another system call can overwrite the failure's number.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

ifreq RequestFor(const std::string& name) {
    // ifr_name has IFNAMSIZ bytes including the closing zero. The length check leaves room for
    // that zero, which comes from the zeroed request because memcpy copies only the name.
    if (name.empty() || name.size() >= IFNAMSIZ) {
        throw std::invalid_argument("interface name must have 1 to " +
                                    std::to_string(IFNAMSIZ - 1) + " characters: " + name);
    }
    ifreq request{};
    std::memcpy(request.ifr_name, name.data(), name.size());
    return request;
}

class ControlSocket {
public:
    ControlSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        if (fd_ < 0) {
            ThrowErrno("socket for interface control");
        }
    }
    ~ControlSocket() { ::close(fd_); }
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    unsigned Flags(const std::string& name) const {
        ifreq request = RequestFor(name);
        if (::ioctl(fd_, SIOCGIFFLAGS, &request) < 0) {
            ThrowErrno("SIOCGIFFLAGS " + name);
        }
        // ifr_flags is a signed short; going through unsigned short keeps a set top bit from
        // spreading into the upper half of the result.
        return static_cast<unsigned short>(request.ifr_flags);
    }

    void SetUp(const std::string& name, bool up) const {
        ifreq request = RequestFor(name);
        // SIOCSIFFLAGS replaces the whole set of flags, so the current ones are read first and
        // only IFF_UP is changed.
        unsigned flags = Flags(name);
        flags = up ? flags | IFF_UP : flags & ~static_cast<unsigned>(IFF_UP);
        request.ifr_flags = static_cast<short>(flags);
        if (::ioctl(fd_, SIOCSIFFLAGS, &request) < 0) {
            ThrowErrno("SIOCSIFFLAGS " + name);
        }
    }

private:
    int fd_;
};

int OpenTunDevice() {
    int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        ThrowErrno("open /dev/net/tun");
    }
    return fd;
}

short TunFlags(LinkType type) {
    // IFF_NO_PI leaves out the extra header the driver would otherwise put before each packet.
    return static_cast<short>((type == LinkType::Tap ? IFF_TAP : IFF_TUN) | IFF_NO_PI);
}

// A link that is down is expected to show neither flag, even with carrier: up=false, carrier=true
// gives 0, while both true give IFF_UP | IFF_RUNNING.
unsigned ExpectedFlags(const LinkSpec& spec) {
    unsigned flags = spec.up ? IFF_UP : 0;
    return spec.up && spec.carrier ? flags | IFF_RUNNING : flags;
}

// The kernel's link watch reports a change of carrier with a delay of up to a second.
constexpr auto kSettleLimit = std::chrono::seconds(5);
constexpr auto kSettlePoll = std::chrono::milliseconds(10);

}  // namespace

// A new link is down and, holding its descriptor, has carrier.
TunLink::TunLink(const std::string& name, LinkSpec spec)
    : fd_(OpenTunDevice()), name_(name), spec_{spec.type, false, true} {
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    try {
        Attach(spec);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

void TunLink::Attach(LinkSpec spec) {
    ifreq request = RequestFor(name_);
    request.ifr_flags = TunFlags(spec.type);
    if (::ioctl(fd_, TUNSETIFF, &request) < 0) {
        ThrowErrno("TUNSETIFF " + name_);
    }
    // The link type can only change while the link is down.
    if (spec.type == LinkType::Ppp && ::ioctl(fd_, TUNSETLINK, ARPHRD_PPP) < 0) {
        ThrowErrno("TUNSETLINK " + name_);
    }
    // Carrier comes first, while spec_.up is still false, so this wait expects no flags. SetUp
    // then waits for the final state, and a link asked to have no carrier never comes up with it.
    SetCarrier(spec.carrier);
    SetUp(spec.up);
}

TunLink::~TunLink() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// The moved-from object holds -1, which its destructor skips, so the descriptor is closed just
// once.
TunLink::TunLink(TunLink&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)), spec_(other.spec_) {}

// Swapping hands this object's former link to other, where it lives on until other is destroyed.
TunLink& TunLink::operator=(TunLink&& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(name_, other.name_);
    std::swap(spec_, other.spec_);
    return *this;
}

void TunLink::SetUp(bool up) {
    ControlSocket().SetUp(name_, up);
    // Recorded only after the kernel took the request, but before the wait, since AwaitFlags
    // compares against spec_.
    spec_.up = up;
    AwaitFlags();
}

void TunLink::SetCarrier(bool carrier) {
    int on = carrier ? 1 : 0;
    if (::ioctl(fd_, TUNSETCARRIER, &on) < 0) {
        ThrowErrno("TUNSETCARRIER " + name_);
    }
    spec_.carrier = carrier;
    AwaitFlags();
}

void TunLink::AwaitFlags() const {
    constexpr unsigned kWatched = IFF_UP | IFF_RUNNING;
    const unsigned expected = ExpectedFlags(spec_);
    ControlSocket control;
    const auto limit = std::chrono::steady_clock::now() + kSettleLimit;
    unsigned flags = control.Flags(name_);
    // Flags outside kWatched are ignored. The time limit is checked only after a mismatch, so the
    // flags read after the last sleep still count even if the limit has passed.
    while ((flags & kWatched) != expected) {
        if (std::chrono::steady_clock::now() > limit) {
            throw std::runtime_error("link " + name_ + " did not settle: flags " +
                                     std::to_string(flags) + ", expected " +
                                     std::to_string(expected));
        }
        std::this_thread::sleep_for(kSettlePoll);
        flags = control.Flags(name_);
    }
}

}  // namespace orvetto::test
