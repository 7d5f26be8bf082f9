// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/ConnectionProbe.h"

namespace orvetto::bench {

// Asks the machine's own probe, so a tick pays what it pays in the program, and then reports one
// connection whatever the answer, so the tick counts as connected on a machine without PPP.
class ConnectedProbe final : public ConnectionProbe {
public:
    int ActivePppLinkCount() const override {
        system_->ActivePppLinkCount();
        return 1;
    }

private:
    std::unique_ptr<ConnectionProbe> system_ = MakeSystemConnectionProbe();
};

}  // namespace orvetto::bench
