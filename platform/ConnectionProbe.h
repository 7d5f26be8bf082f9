// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CountedLinks.h"

namespace orvetto {

// Raised when the platform's connection service is present but unusable.
class ERasError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a link is, as the settings show it.
enum class LinkKind { Ppp, Mobile, Ethernet, WiFi, Other };

// Whether the system calls a link metered: NetworkManager's values, and NotReported where no
// service tells.
enum class Metered { Unknown = 0, Yes = 1, No = 2, GuessYes = 3, GuessNo = 4, NotReported = -1 };

// Yes and guess-yes: the links that `metered` counts.
inline bool CountsAsMetered(Metered value) {
    return value == Metered::Yes || value == Metered::GuessYes;
}

// A link the system has now.
struct PresentLink {
    std::string name;
    LinkKind kind = LinkKind::Other;
    Metered metered = Metered::NotReported;
    bool up = false;

    friend bool operator==(const PresentLink&, const PresentLink&) = default;
};

// Counts the connections that are up right now, of the links it is told to count (PPP links
// alone until told otherwise; CountConnections gives the rule). Exactly one means "connected".
// A facility that is missing or fails reads as 0.
class ConnectionProbe {
public:
    virtual ~ConnectionProbe() = default;
    virtual int ActiveConnectionCount() const = 0;
    virtual void CountLinks(const CountedLinks& links) = 0;
    // The links there are now, for the settings to choose from.
    virtual std::vector<PresentLink> PresentLinks() const = 0;
};

// The probe of the platform the program was built for.
std::unique_ptr<ConnectionProbe> MakeSystemConnectionProbe();

}  // namespace orvetto
