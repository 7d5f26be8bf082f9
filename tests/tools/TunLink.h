// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace orvetto::test {

enum class LinkType {
    Ppp,  // what pppd makes of a modem, PPPoE or a PPP VPN
    Tun,  // a plain IP tunnel, as OpenVPN or WireGuard-go use
    Tap,  // an Ethernet-like link
};

struct LinkSpec {
    LinkType type = LinkType::Ppp;
    bool up = true;
    bool carrier = true;
};

// A network interface made from /dev/net/tun in the caller's network namespace. Like the links
// of pppd it lives exactly as long as its descriptor: the kernel removes it when this object
// closes the descriptor (or the process ends). Every change returns only once the kernel reports
// it in the link's flags, so a reader of the link list sees the state asked for. Failures raise
// std::system_error or std::runtime_error.
class TunLink {
public:
    TunLink(const std::string& name, LinkSpec spec);
    ~TunLink();
    TunLink(TunLink&& other) noexcept;
    TunLink& operator=(TunLink&& other) noexcept;
    TunLink(const TunLink&) = delete;
    TunLink& operator=(const TunLink&) = delete;

    const std::string& Name() const { return name_; }
    void SetUp(bool up);
    void SetCarrier(bool carrier);

private:
    void Attach(LinkSpec spec);
    void AwaitFlags() const;

    int fd_ = -1;
    std::string name_;
    LinkSpec spec_;
};

}  // namespace orvetto::test
