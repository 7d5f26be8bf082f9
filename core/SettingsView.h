// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "options/SchemeList.h"
#include "options/SchemeRec.h"
#include "options/TOption.h"

namespace orvetto {

// Any window that shows the settings in force. Applying the settings calls every view in the
// order they were added, one step after the other.
class SettingsView {
public:
    virtual ~SettingsView() = default;
    // The colours the window shows now, if a missing default scheme is to be written from them.
    virtual std::optional<TSchemeRec> ShownColours() const { return std::nullopt; }
    // The schemes the settings offer, once the settings have been read.
    virtual void ShowSchemes(const SchemeListing& /*schemes*/) {}
    // The settings and colours in force, once the tracker and the autostart follow them.
    virtual void ShowSettings(const TOption& options) = 0;
};

}  // namespace orvetto
