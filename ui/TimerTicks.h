// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/TickSource.h"

namespace orvetto {

// Makes the ticks a window runs on, named as the window's timers are.
using TickSourceFactory =
    std::function<std::unique_ptr<TickSource>(QObject* parent, const char* name)>;

// Ticks from a Qt timer, a child of the window by the given name, every half second. The ticks
// may outlive the window, as the core's do the main window: the timer goes with the window.
class TimerTicks final : public TickSource {
public:
    TimerTicks(QObject* parent, const char* name);
    ~TimerTicks() override;
    TimerTicks(const TimerTicks&) = delete;
    TimerTicks& operator=(const TimerTicks&) = delete;

    void Start() override;
    void Stop() override;
    bool Running() const override;

private:
    QPointer<QTimer> timer_;
};

std::unique_ptr<TickSource> HalfSecondTicks(QObject* parent, const char* name);

}  // namespace orvetto
