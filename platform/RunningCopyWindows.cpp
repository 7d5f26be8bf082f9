// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunningCopy.h"

namespace orvetto {

// Windows always has its notification area to hold the icon, so a later copy always points
// there and never needs the running copy's window.
QString RunningCopyAddress() {
    return {};
}

WindowRequests::WindowRequests(const QString&, std::function<RunningCopyAnswer()> showWindow)
    : showWindow_(std::move(showWindow)) {}

WindowRequests::~WindowRequests() = default;

void WindowRequests::Answer() {}

RunningCopyAnswer AskRunningCopyForItsWindow(const QString&) {
    return RunningCopyAnswer::NoAnswer;
}

}  // namespace orvetto
