// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace orvetto {

// Makes the folder and those of its parents that are missing, each open to the user alone
// whatever the umask, for the program's files, its guard and its autostart entry; folders that
// are there stay as they are. False when one could not be made.
bool MakePrivateFolders(const std::string& folder);

}  // namespace orvetto
