// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <stdexcept>

namespace orvetto {

// Raised when the platform's connection service is present but unusable.
class ERasError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Counts the dial-up style connections that are up right now. Exactly one means "connected".
// Implementations keep no state between calls; a facility that is missing or fails reads as 0.
class ConnectionProbe {
public:
    virtual ~ConnectionProbe() = default;
    virtual int ActivePppLinkCount() const = 0;
};

// The probe of the platform the program was built for.
std::unique_ptr<ConnectionProbe> MakeSystemConnectionProbe();

}  // namespace orvetto
