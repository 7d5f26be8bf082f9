// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

namespace orvetto {

// The half-second ticks that drive the tracker and the moving caption: a timer in the program,
// stepped by hand in the tests. Each tick tells how many ticks before it the timer missed,
// coming late; ticks that do not count time always tell none.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;

    using Handler = std::function<void(int missed)>;
    void OnTick(Handler handler) { handler_ = std::move(handler); }

protected:
    void Tick(int missed = 0) const {
        if (handler_) {
            handler_(missed);
        }
    }

private:
    Handler handler_;
};

}  // namespace orvetto
