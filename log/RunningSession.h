// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvetto {

// What the log asks of the session in progress, which the tracker accounts.
class RunningSession {
public:
    virtual ~RunningSession() = default;
    // Whether the day table lists the session in progress, in its last session row: a session
    // is being accounted and today is picked. The one rule for that row, wherever the table is
    // built or changed.
    virtual bool RunningRowShown() const = 0;
};

}  // namespace orvetto
