// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "base/FileSystem.h"

namespace orvetto {

// The text of every failure to write the autostart entry.
inline constexpr const char* kAutostartFailure = "Failed to set data for 'Orvetto'";

// Makes the program start with the user's session, or no longer. A failure raises
// std::runtime_error with kAutostartFailure.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual void Apply(bool runAtStartup, const std::string& executablePath) = 0;
};

std::unique_ptr<Autostart> MakeSystemAutostart(FileSystem& fileSystem);

}  // namespace orvetto
