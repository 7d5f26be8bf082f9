// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OpenToOthers.h"

namespace orvetto {

// Windows keeps who may write in access control lists, not in modes; the program does not read
// them, so neither question finds anything there.
std::string ReplaceableByOthers(const std::string&) {
    return {};
}

std::string DataFolderOpenToOthers(const std::string&) {
    return {};
}

}  // namespace orvetto
