// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/InstanceGuard.h"

namespace orvetto {
namespace {

// A named auto-reset event, created signalled: the first copy's wait takes the signal and so
// leaves the event unsignalled for as long as that copy runs. The system closes the handle when
// the process ends, however it ends, and the event goes with the last handle.
class NamedEvent final : public InstanceGuard {
public:
    explicit NamedEvent(HANDLE event) : event_(event) {}

private:
    HANDLE event_;
};

}  // namespace

std::unique_ptr<InstanceGuard> AcquireInstanceGuard() {
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, L"MYPROGRAM_CHECKEXIST");
    if (event == nullptr || WaitForSingleObject(event, 10) != WAIT_OBJECT_0) {
        return nullptr;
    }
    return std::make_unique<NamedEvent>(event);
}

}  // namespace orvetto
