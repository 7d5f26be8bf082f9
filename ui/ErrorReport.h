// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

class QWidget;

namespace orvetto {

// The error box's text: the exception's text, with a full stop appended when its last
// character sorts after the full stop.
std::string ErrorBoxText(const std::string& message);

// Shows the application's error box (caption "Orvetto", error icon). Only one box is open at a
// time: a failure that repeats while it is open, say on every tick, opens no second box; a few
// other failures that came meanwhile follow it, one box each, once it is closed.
void ReportError(QWidget* parent, const std::string& message);
// Shows the error box once control is back in the event loop.
void ReportErrorLater(QWidget* parent, const std::string& message);
// How many failures were never shown: repeats of the one open or of one waiting, and those that
// came when enough were waiting.
int ErrorsNotShown();

// Runs one event handler; whatever it throws ends the handler and is shown as the error box.
template <typename Handler>
void RunHandler(QWidget* parent, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(parent, error.what());
    }
}

// Runs a timer's handler. Its failure is shown once the handler has returned: a box's loop inside
// the handler would keep the timer from firing until the box closed, and the ticks must go on.
template <typename Handler>
void RunTimerHandler(QWidget* parent, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ReportErrorLater(parent, error.what());
    }
}

}  // namespace orvetto
