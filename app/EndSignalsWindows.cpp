// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EndOfRun.h"

namespace orvetto {

// Windows ends a session through WM_QUERYENDSESSION and WM_ENDSESSION, which Qt turns into the
// session manager's request to save and the end of the event loop; there are no signals to
// watch.
void EndLoopOnEndSignals(QCoreApplication&) {}

}  // namespace orvetto
