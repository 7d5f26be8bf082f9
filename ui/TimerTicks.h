// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "core/TickCatchUp.h"
#include "core/TickSource.h"

namespace orvetto {

// Makes the ticks a window runs on, named as the window's timers are.
using TickSourceFactory =
    std::function<std::unique_ptr<TickSource>(QObject* parent, const char* name)>;

// Ticks from a Qt timer, a child of the window by the given name, every half second. The ticks
// may outlive the window, as the core's do the main window: the timer goes with the window.
// Ticks that count time tell, on a late timeout, how many ticks the timer fell behind the clock.
class TimerTicks final : public TickSource {
public:
    enum class Lateness { Skipped, MadeUp };

    TimerTicks(QObject* parent, const char* name, Lateness lateness);
    ~TimerTicks() override;
    TimerTicks(const TimerTicks&) = delete;
    TimerTicks& operator=(const TimerTicks&) = delete;

    void Start() override;
    void Stop() override;
    bool Running() const override;

private:
    void TimedOut();

    QPointer<QTimer> timer_;
    std::optional<TickCatchUp> catchUp_;
    QElapsedTimer sinceStart_;
};

// The ticks of what moves on the screen: a late one tells of none missed.
std::unique_ptr<TickSource> HalfSecondTicks(QObject* parent, const char* name);
// The ticks the tracker counts connected seconds on: a late one tells of those it missed.
std::unique_ptr<TickSource> CountingTicks(QObject* parent, const char* name);

}  // namespace orvetto
