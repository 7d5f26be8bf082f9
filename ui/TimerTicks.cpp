// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TimerTicks.h"

#include <QTimer>
#include <chrono>

namespace orvetto {

// Turns the timeouts of a QTimer into calls of Tick, each with the number of ticks missed before
// it. When lateness is made up, Start resets catchUp_ and the clock sinceStart_ together, and each
// timeout asks catchUp_ how many ticks are due by that clock. Otherwise catchUp_ stays empty and a
// timeout counts as one tick, however late.
TimerTicks::TimerTicks(QObject* parent, const char* name, Lateness lateness)
    : timer_(new QTimer(parent)) {
    if (lateness == Lateness::MadeUp) {
        catchUp_.emplace();
    }
    timer_->setObjectName(name);
    timer_->setInterval(TickCatchUp::kInterval);
    QObject::connect(timer_, &QTimer::timeout, [this] { TimedOut(); });
}

TimerTicks::~TimerTicks() {
    // The window may have deleted its child timer already; the QPointer is null then, and deleting
    // null does nothing.
    delete timer_;
}

void TimerTicks::Start() {
    if (catchUp_) {
        catchUp_->Restart();
        sinceStart_.start();
    }
    timer_->start();
}

void TimerTicks::Stop() {
    timer_->stop();
}

bool TimerTicks::Running() const {
    return timer_->isActive();
}

void TimerTicks::TimedOut() {
    const std::int64_t ticks =
        catchUp_ ? catchUp_->TicksAt(std::chrono::nanoseconds(sinceStart_.nsecsElapsed())) : 1;
    // The tick now due is not a missed one: three ticks due at once give Tick(2), a punctual one
    // gives Tick(0).
    Tick(static_cast<int>(ticks - 1));
}

std::unique_ptr<TickSource> HalfSecondTicks(QObject* parent, const char* name) {
    return std::make_unique<TimerTicks>(parent, name, TimerTicks::Lateness::Skipped);
}

std::unique_ptr<TickSource> CountingTicks(QObject* parent, const char* name) {
    return std::make_unique<TimerTicks>(parent, name, TimerTicks::Lateness::MadeUp);
}

}  // namespace orvetto
