// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TimerTicks.h"

#include <QTimer>

namespace orvetto {

TimerTicks::TimerTicks(QObject* parent, const char* name) : timer_(new QTimer(parent)) {
    timer_->setObjectName(name);
    timer_->setInterval(500);
    QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
}

TimerTicks::~TimerTicks() {
    delete timer_;
}

void TimerTicks::Start() {
    timer_->start();
}

void TimerTicks::Stop() {
    timer_->stop();
}

bool TimerTicks::Running() const {
    return timer_->isActive();
}

std::unique_ptr<TickSource> HalfSecondTicks(QObject* parent, const char* name) {
    return std::make_unique<TimerTicks>(parent, name);
}

}  // namespace orvetto
