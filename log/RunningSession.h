// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvetto {

// What the log asks of the session in progress, which the tracker accounts.
class RunningSession {
public:
    virtual ~RunningSession() = default;
    // Whether a session may be running on the picked day: the link is up and today is picked,
    // so the day table's last row belongs to the running session.
    virtual bool MayRunOnPickedDay() const = 0;
};

}  // namespace orvetto
