// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "platform/ConnectionProbe.h"

namespace orvetto::bench {

// Asks the machine's own probe, so a tick pays what it pays in the program, and then reports one
// connection whatever the answer, so the tick counts as connected on a machine without PPP.
class ConnectedProbe final : public ConnectionProbe {
public:
    int ActiveConnectionCount() const override {
        system_->ActiveConnectionCount();
        return 1;
    }
    void CountLinks(const CountedLinks& links) override { system_->CountLinks(links); }
    std::vector<PresentLink> PresentLinks() const override { return system_->PresentLinks(); }

private:
    std::unique_ptr<ConnectionProbe> system_ = MakeSystemConnectionProbe();
};

}  // namespace orvetto::bench
