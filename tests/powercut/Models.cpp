// SPDX-License-Identifier: GPL-3.0-or-later
#include "Models.h"

#include <algorithm>
#include <set>

namespace orvetto::powercut {
namespace {

constexpr double kJournalCommitSeconds = 5;
constexpr double kWritebackSeconds = 30;

bool Journaled(Model model) {
    return model == Model::Journal || model == Model::Ext4 || model == Model::Ext4Timers;
}

bool FlushesOnReplace(Model model) {
    return model == Model::Ext4 || model == Model::Ext4Timers;
}

// The earliest names the cut can leave.
int FirstNames(const History& history, Model model, int call, double time) {
    // Names are kept as an index into the history, where a higher one includes all earlier
    // changes, so each rule can only raise it. 0, the base names, is certain from the start.
    int first = 0;
    for (const History::Flush& flush : history.flushes) {
        if (flush.call > call) {
            break;
        }
        if (flush.file < 0) {
            first = std::max(first, flush.upTo);
        } else if (Journaled(model)) {
            // Flushing any file commits the whole journal, and with it every name made up to that
            // call.
            first = std::max(first, history.NamesAt(flush.call));
        } else if (model == Model::PerFile) {
            // Only names the flushed file itself got by the time of the flush count. Names made
            // before those become certain too, as the order is kept.
            const int now = history.NamesAt(flush.call);
            for (const History::Naming& naming : history.namings) {
                if (naming.file == flush.file && naming.names <= now) {
                    first = std::max(first, naming.names);
                }
            }
        }
    }
    if (model == Model::Ext4Timers) {
        for (int i = 0; i < static_cast<int>(history.names.size()); ++i) {
            // With the cut at 12 s, names made at 7 s or earlier are certain.
            if (history.names[i].call <= call &&
                history.names[i].time <= time - kJournalCommitSeconds) {
                first = std::max(first, i);
            }
        }
    }
    return first;
}

// The earliest content of a file the cut can leave, with the names `names` on the disk.
int FirstVersion(const History& history, Model model, int file, int call, double time, int names) {
    int first = 0;
    for (const History::Flush& flush : history.flushes) {
        if (flush.call <= call && flush.file == file) {
            first = std::max(first, flush.upTo);
        }
    }
    if (FlushesOnReplace(model)) {
        for (const History::Replacement& replacement : history.replacements) {
            // Applies only if the rename itself is on the disk: when it made names 3, a cut that
            // leaves names 2 says nothing about the data, while one that leaves names 3 brings the
            // content the file had at the rename.
            if (replacement.file == file && replacement.names <= names) {
                first = std::max(first, replacement.version);
            }
        }
    }
    if (model == Model::Ext4Timers) {
        const std::vector<History::Version>& of = history.versions[file];
        for (int i = 0; i < static_cast<int>(of.size()); ++i) {
            if (of[i].call <= call && of[i].time <= time - kWritebackSeconds) {
                first = std::max(first, i);
            }
        }
    }
    return std::min(first, history.VersionAt(file, call));
}

// In a journal a file's length is metadata too: a content that changed the length reaches the
// disk only with a commit that holds every name made before it.
bool LengthCommitted(const History& history, Model model, int file, int first, int version,
                     int names) {
    if (!Journaled(model)) {
        return true;
    }
    const std::vector<History::Version>& of = history.versions[file];
    // Looks back for the latest change of length after the certain content. Checking that one is
    // enough, as NamesAt never falls with later calls. Going from "L0" to "L0C2" needs the names
    // made before it; going from "L0" to "L1" needs none.
    for (int i = version; i > first; --i) {
        if (of[i].content.size() != of[i - 1].content.size()) {
            return history.NamesAt(of[i].call) <= names;
        }
    }
    return true;
}

// Picks one content for each name by recursion, trying every combination: names with 1, 2 and 2
// choices give 4 states. The same map is reused, since each choice overwrites the last, and the
// set merges equal states. With no names it adds one empty folder.
void Combine(const History& history, const std::vector<std::pair<std::string, int>>& named,
             const std::vector<std::vector<int>>& choices, std::size_t at, Files& files,
             std::set<Files>& out) {
    if (at == named.size()) {
        out.insert(files);
        return;
    }
    for (int version : choices[at]) {
        files[named[at].first] = history.versions[named[at].second][version].content;
        Combine(history, named, choices, at + 1, files, out);
    }
}

}  // namespace

std::string ModelName(Model model) {
    switch (model) {
        case Model::Strict:
            return "strict";
        case Model::PerFile:
            return "per-file fsync";
        case Model::Journal:
            return "ordered journal";
        case Model::Ext4:
            return "ext4 ordered";
        case Model::Ext4Timers:
            return "ext4 with timers";
    }
    // Reached only by a value outside the enum.
    return "";
}

std::vector<Files> Survivors(const History& history, Model model, int call, double time) {
    std::set<Files> out;
    const int last = history.NamesAt(call);
    // Each set of names from the earliest certain one up to the cut is a possible folder. For an
    // unflushed checkpoint on a base without one these are names 0 to 3, and under names 3 Process
    // holds either nothing or the record.
    for (int names = std::min(FirstNames(history, model, call, time), last); names <= last;
         ++names) {
        std::vector<std::pair<std::string, int>> named(history.names[names].files.begin(),
                                                       history.names[names].files.end());
        std::vector<std::vector<int>> choices;
        for (const auto& [name, file] : named) {
            // Worked out anew for each set of names, because a replacing rename binds the data
            // only once it is among them.
            const int first = FirstVersion(history, model, file, call, time, names);
            // The certain content needs no length check, so every name has at least one choice.
            choices.push_back({first});
            for (int version = first + 1; version <= history.VersionAt(file, call); ++version) {
                if (LengthCommitted(history, model, file, first, version, names)) {
                    choices.back().push_back(version);
                }
            }
        }
        Files files;
        Combine(history, named, choices, 0, files, out);
    }
    // Coming from a set, the states are sorted and without duplicates, so two results can be
    // compared directly.
    return {out.begin(), out.end()};
}

Files Flushed(const History& history, int call) {
    // The strict model looks at flushes alone and never at the time, so 0 serves for it.
    const int names = FirstNames(history, Model::Strict, call, 0);
    Files files;
    for (const auto& [name, file] : history.names[names].files) {
        files[name] =
            history.versions[file][FirstVersion(history, Model::Strict, file, call, 0, names)]
                .content;
    }
    return files;
}

}  // namespace orvetto::powercut
