// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/ConnectionProbe.h"
#include "platform/InterfaceTableWindows.h"

namespace orvetto {

// The probe over the Remote Access connections and the adapters of an interface table:
// MakeSystemConnectionProbe gives it the IP helper's (ReadInterfaceTable), tests one of their own.
std::unique_ptr<ConnectionProbe> MakeConnectionProbeOver(InterfaceTable table);

}  // namespace orvetto
