// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "options/OptionRec.h"
#include "options/SchemeRec.h"
#include "support/TempDir.h"

namespace orvetto::test {

inline std::vector<unsigned char> SchemeFileBytes(const TSchemeRec& scheme) {
    SchemeRecBytes bytes = EncodeSchemeRec(scheme);
    return {bytes.begin(), bytes.end()};
}

// Stores settings in the folder's `Option.opt`, starting from those of a first start.
inline void StoreOptions(const TempDir& dir, const std::function<void(TOptionRec&)>& edit) {
    TOptionRec settings;
    edit(settings);
    OptionRecBytes bytes = EncodeOptionRec(settings);
    dir.Write("Option.opt", {bytes.begin(), bytes.end()});
}

}  // namespace orvetto::test
