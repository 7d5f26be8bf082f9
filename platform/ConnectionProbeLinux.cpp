// SPDX-License-Identifier: GPL-3.0-or-later
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ConnectionProbe.h"
#include "platform/NetworkManagerLinks.h"

namespace orvetto {
namespace {

// Up and with carrier: a link that carries a connection right now.
bool IsActive(const ifinfomsg& link) {
    constexpr unsigned kActive = IFF_UP | IFF_RUNNING;
    return (link.ifi_flags & kActive) == kActive;
}

// What pppd makes of a modem, PPPoE, a mobile dongle or a PPP VPN.
bool IsPpp(const ifinfomsg& link) {
    return link.ifi_type == ARPHRD_PPP;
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

// The link's name from its attributes; empty when the message carries none.
std::string_view LinkName(const nlmsghdr& message) {
    auto length = static_cast<int>(IFLA_PAYLOAD(&message));
    for (auto* attribute = IFLA_RTA(static_cast<const ifinfomsg*>(NLMSG_DATA(&message)));
         RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == IFLA_IFNAME) {
            const auto* name = static_cast<const char*>(RTA_DATA(attribute));
            return {name, strnlen(name, RTA_PAYLOAD(attribute))};
        }
    }
    return {};
}

// Hands each link of one batch of the dump to see; false once the dump has ended or failed.
template <typename See>
bool SeeBatch(const char* data, std::size_t size, bool& failed, const See& see) {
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
            see(link, *message);
        }
    }
    return true;
}

// Hands every link of the kernel's dump to see (the link, its message); false when the dump
// could not be had whole.
template <typename See>
bool SeeEveryLink(const See& see) {
    NetlinkSocket socket;
    if (socket.fd() < 0 || !RequestLinkDump(socket.fd())) {
        return false;
    }
    LimitWait(socket.fd());
    alignas(nlmsghdr) char buffer[32 * 1024];
    bool failed = false;
    for (;;) {
        ssize_t received = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            return false;
        }
        if (!SeeBatch(buffer, static_cast<std::size_t>(received), failed, see)) {
            return !failed;
        }
    }
}

bool IsWireless(std::string_view name) {
    struct stat status {};
    return ::stat(("/sys/class/net/" + std::string(name) + "/wireless").c_str(), &status) == 0;
}

bool IsMobileName(std::string_view name) {
    return name.starts_with("wwan") || name.starts_with("wwp");
}

// The kind as NetworkManager tells it, else as the link's type and name show it.
LinkKind KindOf(const ifinfomsg& link, std::string_view name, const NetworkManagerLinks* manager) {
    if (IsPpp(link)) {
        return LinkKind::Ppp;
    }
    if (manager != nullptr && manager->KindOf(name) != LinkKind::Other) {
        return manager->KindOf(name);
    }
    if (link.ifi_type == ARPHRD_RAWIP || IsMobileName(name)) {
        return LinkKind::Mobile;
    }
    if (link.ifi_type == ARPHRD_ETHER) {
        return IsWireless(name) ? LinkKind::WiFi : LinkKind::Ethernet;
    }
    return LinkKind::Other;
}

// Reads the kernel's links on every call. PPP links alone are counted from their type; other
// links need their names, and the metered ones what NetworkManager, followed from the first
// time they are asked for, tells of them. The loopback never counts.
class NetlinkProbe final : public ConnectionProbe {
public:
    int ActiveConnectionCount() const override {
        if (links_.PppOnly()) {
            int ppp = 0;
            const bool whole = SeeEveryLink([&ppp](const ifinfomsg& link, const nlmsghdr&) {
                ppp += IsPpp(link) && IsActive(link) ? 1 : 0;
            });
            return whole ? ppp : 0;
        }
        int ppp = 0;
        int other = 0;
        const bool whole =
            SeeEveryLink([this, &ppp, &other](const ifinfomsg& link, const nlmsghdr& message) {
                if (!IsActive(link) || !Counts(link, LinkName(message))) {
                    return;
                }
                (IsPpp(link) ? ppp : other) += 1;
            });
        return whole ? CountConnections(ppp, other) : 0;
    }

    void CountLinks(const CountedLinks& links) override {
        links_ = links;
        if (links_.metered) {
            FollowNetworkManager();
        }
    }

    std::vector<PresentLink> PresentLinks() const override {
        FollowNetworkManager();
        std::vector<PresentLink> present;
        SeeEveryLink([this, &present](const ifinfomsg& link, const nlmsghdr& message) {
            const std::string_view name = LinkName(message);
            if ((link.ifi_flags & IFF_LOOPBACK) != 0 || name.empty()) {
                return;
            }
            present.push_back({std::string(name), KindOf(link, name, manager_.get()),
                               manager_->MeteredOf(name), IsActive(link)});
        });
        return present;
    }

private:
    bool Counts(const ifinfomsg& link, std::string_view name) const {
        if ((link.ifi_flags & IFF_LOOPBACK) != 0) {
            return false;
        }
        return (links_.ppp && IsPpp(link)) || links_.NamesLink(name) ||
               (links_.metered && manager_ && CountsAsMetered(manager_->MeteredOf(name)));
    }

    void FollowNetworkManager() const {
        if (!manager_) {
            manager_ = std::make_unique<NetworkManagerLinks>();
        }
    }

    CountedLinks links_;
    mutable std::unique_ptr<NetworkManagerLinks> manager_;
};

}  // namespace

std::unique_ptr<ConnectionProbe> MakeSystemConnectionProbe() {
    return std::make_unique<NetlinkProbe>();
}

}  // namespace orvetto
