// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>

namespace orvetto {

// The half-second ticks that drive the tracker and the moving caption: a timer in the program,
// stepped by hand in the tests.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;

    void OnTick(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void Tick() const {
        if (handler_) {
            handler_();
        }
    }

private:
    std::function<void()> handler_;
};

}  // namespace orvetto
