#pragma once

#include <memory>

namespace orvetto {

// Held by the one running copy of the program for its whole life, and released by the system
// when that copy ends, however it ends.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
};

// The guard when this copy is the only one of the user's session; nothing when another copy
// holds it already (or it cannot be had at all).
std::unique_ptr<InstanceGuard> AcquireInstanceGuard();

}  // namespace orvetto
