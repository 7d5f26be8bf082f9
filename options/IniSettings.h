// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "options/IniDocument.h"
#include "options/PlanSettings.h"

namespace orvetto {

// The settings of Orvetto.ini that the program reads. A value it cannot read stays at its
// default.
struct IniSettings {
    // [Tray] ShowRunningTime: the running time beside the tray's icon, where the desktop shows a
    // label there.
    bool showRunningTime = true;
    // [Links] Count: which links count as a connection, in the order written; the PPP links
    // ("ppp") alone by default.
    std::vector<std::string> countedLinks{"ppp"};
    // [Plan]: the billing period, the allowance and the tariff.
    PlanSettings plan;
    // [State]: the allowance's warnings already given.
    WarningState warnings;

    friend bool operator==(const IniSettings&, const IniSettings&) = default;
};

// The settings the document holds. For each value that cannot be read, a text naming its key
// and the default taken goes to unreadable.
IniSettings ReadIniSettings(const IniDocument& document, std::vector<std::string>& unreadable);

// Sets [Plan]'s keys to the settings, in the form ReadIniSettings reads back to the same
// settings; every other line of the document stays as it is.
void WritePlanSettings(IniDocument& document, const PlanSettings& plan);
// Sets [Links] Count to the entries, every other line of the document kept.
void WriteCountedLinks(IniDocument& document, const std::vector<std::string>& entries);
// Sets [State]'s keys of the warnings given.
void WriteWarningState(IniDocument& document, const WarningState& state);

}  // namespace orvetto
