// SPDX-License-Identifier: GPL-3.0-or-later
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ConnectionProbe.h"

namespace orvetto {
namespace {

// A link of PPP type that is up and has carrier: what pppd makes of a modem, PPPoE, a mobile
// dongle or a PPP VPN while the connection stands.
bool IsActivePppLink(const ifinfomsg& link) {
    constexpr unsigned kActive = IFF_UP | IFF_RUNNING;
    return link.ifi_type == ARPHRD_PPP && (link.ifi_flags & kActive) == kActive;
}

class NetlinkSocket {
public:
    NetlinkSocket() : fd_(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~NetlinkSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The kernel answers a dump at once; the limit only keeps a tick from ever hanging on it.
void LimitWait(int fd) {
    timeval limit{0, 200'000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

bool RequestLinkDump(int fd) {
    struct {
        nlmsghdr header;
        ifinfomsg link;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.link.ifi_family = AF_UNSPEC;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return ::sendto(fd, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
                    sizeof kernel) == static_cast<ssize_t>(sizeof request);
}

// Counts the active PPP links in one batch of the dump; false once the dump has ended or failed.
bool CountBatch(const char* data, std::size_t size, int& count, bool& failed) {
    std::size_t left = size;
    for (auto* message = reinterpret_cast<const nlmsghdr*>(data); NLMSG_OK(message, left);
         message = NLMSG_NEXT(message, left)) {
        if (message->nlmsg_type == NLMSG_DONE) {
            return false;
        }
        if (message->nlmsg_type == NLMSG_ERROR) {
            failed = true;
            return false;
        }
        if (message->nlmsg_type == RTM_NEWLINK &&
            message->nlmsg_len >= NLMSG_LENGTH(sizeof(ifinfomsg))) {
            ifinfomsg link{};
            std::memcpy(&link, NLMSG_DATA(message), sizeof link);
            count += IsActivePppLink(link) ? 1 : 0;
        }
    }
    return true;
}

class NetlinkProbe final : public ConnectionProbe {
public:
    int ActivePppLinkCount() const override {
        NetlinkSocket socket;
        if (socket.fd() < 0 || !RequestLinkDump(socket.fd())) {
            return 0;
        }
        LimitWait(socket.fd());
        alignas(nlmsghdr) char buffer[32 * 1024];
        int count = 0;
        bool failed = false;
        for (;;) {
            ssize_t received = ::recv(socket.fd(), buffer, sizeof buffer, 0);
            if (received < 0 && errno == EINTR) {
                continue;
            }
            if (received <= 0) {
                return 0;
            }
            if (!CountBatch(buffer, static_cast<std::size_t>(received), count, failed)) {
                return failed ? 0 : count;
            }
        }
    }
};

}  // namespace

std::unique_ptr<ConnectionProbe> MakeSystemConnectionProbe() {
    return std::make_unique<NetlinkProbe>();
}

}  // namespace orvetto
