#pragma once

#include "options/TOption.h"

namespace orvetto {

// Where the settings take effect: the window that owns the settings object applies them to
// every window, and stores what the settings dialog shows.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    virtual void ApplyOptions() = 0;
    virtual void SaveOptions(const DialogValues& values) = 0;
};

}  // namespace orvetto
