// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "platform/Autostart.h"

namespace orvetto {

// Opens (creating it when missing) the Run key of a registry root for reading and setting
// values; returns the registry's error code.
using RunKeyOpener = std::function<LONG(HKEY root, HKEY* key)>;
LONG OpenRunKey(HKEY root, HKEY* key);

// The value "Orvetto" in the machine's Run key, or in the user's where the machine's cannot be
// written (an account without administrative rights). Tests hand in their own opener.
std::unique_ptr<Autostart> MakeRunValueAutostart(RunKeyOpener open);

}  // namespace orvetto
