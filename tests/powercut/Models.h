// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "History.h"

namespace orvetto::powercut {

// How much of what the page cache held a power cut leaves on the disk. In every model a file's
// data and the folder's names reach the disk in the order they were made, each at its own
// pace, so any later content than the one the model makes certain may also survive.
enum class Model {
    Strict,      // a file's data only as of its own flush, the names only as of the folder's
    PerFile,     // as Strict, but a file's flush also keeps the names it got (btrfs-like)
    Journal,     // one ordered journal of names and lengths: any flush keeps every name made
                 // before it, and a new length comes only with the names before it (XFS-like)
    Ext4,        // the journal, and a rename over a file keeps the renamed file's data
    Ext4Timers,  // ext4 with its 5 s journal commit and 30 s write-back of data
};

inline constexpr Model kModels[] = {Model::Strict, Model::PerFile, Model::Journal, Model::Ext4,
                                    Model::Ext4Timers};

std::string ModelName(Model model);

// The folder states that may survive a cut after call `call`, at the moment `time`.
std::vector<Files> Survivors(const History& history, Model model, int call, double time);

// The state that is certain in the strict model: only what was flushed.
Files Flushed(const History& history, int call);

}  // namespace orvetto::powercut
