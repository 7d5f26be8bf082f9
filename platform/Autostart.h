// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "base/FileSystem.h"

namespace orvetto {

// The text of every failure to write the autostart entry.
inline constexpr const char* kAutostartFailure = "Failed to set data for 'Orvetto'";
// The start of the text that says why no entry starts a program other users could replace; the
// file or folder they could write follows.
inline constexpr const char* kReplaceableProgram =
    "Orvetto не будет запускаться вместе с системой: другие пользователи могут подменить "
    "программу, им открыто для записи ";

// Makes the program start with the user's session, or no longer. A failure raises
// std::runtime_error with kAutostartFailure; a program that other users could replace gets no
// entry, and the error says so (kReplaceableProgram).
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual void Apply(bool runAtStartup, const std::string& executablePath) = 0;
};

std::unique_ptr<Autostart> MakeSystemAutostart(FileSystem& fileSystem);

}  // namespace orvetto
