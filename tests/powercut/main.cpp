// SPDX-License-Identifier: GPL-3.0-or-later
// powercut: cuts the power after every recorded call of the program, on paper, and checks what
// the program makes of each folder state that can survive.
//
//   powercut states BASE FOLDER SAVE_INTERVAL OUT TRACE...
//       replays the traces (one per start of the program, in order) of the calls on FOLDER,
//       whose files were as in BASE before, and writes every distinct state that a cut leaves
//       in any model to OUT/<id>/ (the list of them to OUT/ids).
//   powercut check BASE FOLDER SAVE_INTERVAL OUT TRACE...
//       reads OUT/<id>/after/, the folder after the real program was started on the state and
//       ended again, checks it against what was stored at the cut, prints the table of the
//       models and fails on any record lost, doubled, deleted and back, unreadable, or a running
//       session that lost more than SAVE_INTERVAL + 1 s.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "History.h"
#include "Models.h"
#include "Trace.h"

namespace fs = std::filesystem;
using namespace orvetto::powercut;

namespace {

// Both modes replay the same traces into a History and walk the same cuts and models, so check
// arrives at the ids that states wrote and finds each result by them. The arguments therefore have
// to match between the two, and the program has to be run on the states in between. Expectations
// first gathers from the history which records, checkpoints and deletions there were; Judge then
// holds one resulting folder against them for one cut. Main adds up the verdicts per model and
// turns them into the table and the exit code.
constexpr std::size_t kRecord = 32;
// Durations are stored in days, so 30 s is 30 / 86400 in a record.
constexpr double kSecondsPerDay = 86400;

// A file that cannot be opened reads as empty; no error is raised.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks at regular files directly in the folder, leaving out subfolders and the file named
// orvetto.
Files ReadFolder(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "orvetto") {
            files[entry.path().filename().string()] = Slurp(entry.path());
        }
    }
    return files;
}

// Folds names and contents into 64 bits, byte by byte. The result depends on the order of the
// files, so it has to be the same in both modes for check to find the folders of states.
std::string Id(const Files& files) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const std::string& text) {
        for (unsigned char c : text) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        // Closes each text with an extra byte, so that name "ab" with content "c" does not mix
        // like name "a" with content "bc".
        hash = (hash ^ 0xff) * 1099511628211ull;
    };
    for (const auto& [name, content] : files) {
        mix(name);
        mix(content);
    }
    // Sixteen hex digits, padded with zeros, and the terminating NUL.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A session is known by its day and its start; the records of one differ in their end.
std::string Identity(const std::string& record) {
    return record.substr(0, 16);
}

// Copies the double out of bytes 24 to 31, since the string's data need not be aligned for one.
// The record must be a full 32 bytes, which Records ensures.
double Seconds(const std::string& record) {
    double duration = 0;
    std::memcpy(&duration, record.data() + 24, sizeof duration);
    return duration * kSecondsPerDay;
}

// Leaves out an incomplete tail: 70 bytes give two records, and the last 6 are ignored. Judge
// checks for such a tail separately.
std::vector<std::string> Records(const std::string& content) {
    std::vector<std::string> records;
    for (std::size_t at = 0; at + kRecord <= content.size(); at += kRecord) {
        records.push_back(content.substr(at, kRecord));
    }
    return records;
}

// A missing log counts as an empty one.
std::string LogOf(const Files& files) {
    auto log = files.find("Data.data");
    return log == files.end() ? std::string() : log->second;
}

// One record written as the checkpoint of a running session, with the run it belongs to, so that
// time after the end of that run is not counted.
struct Checkpoint {
    double time;
    int run;
    std::string record;
};

struct Deletion {
    int renamed;    // the call that put the new log in place
    int completed;  // the folder flush after it (or past the end)
    // Records of the old log that the new one lacks; a multiset, because equal copies are counted
    // one by one.
    std::multiset<std::string> removed;
};

// What the recording says a cut must keep.
class Expectations {
public:
    Expectations(const History& history, double saveInterval)
        : history_(history), saveInterval_(saveInterval) {
        for (const auto& of : history.versions) {
            for (const auto& version : of) {
                // Collects the records of all versions of all files, whichever file they were in;
                // Judge treats any other record in the log as unreadable.
                for (const std::string& record : Records(version.content)) {
                    known_.insert(record);
                }
            }
        }
        std::map<int, std::string> names;  // file to its latest name
        for (int call = 0; call < static_cast<int>(history.calls.size()); ++call) {
            const Call& c = history.calls[call];
            const auto& current = history.names[history.NamesAt(call)].files;
            // A checkpoint is a write of exactly one record to the file that bears one of the two
            // Process names after the call. The file number is compared too, so a record of the
            // same size written to the log is not taken for one.
            if (c.kind == Call::Kind::Write && c.bytes.size() == kRecord) {
                for (const auto& [name, file] : current) {
                    if ((name == "Process.tmp" || name == "Process") && file == FileOfWrite(call)) {
                        checkpoints_[Identity(c.bytes)].push_back({c.time, c.run, c.bytes});
                    }
                }
            }
            if (c.kind == Call::Kind::Rename && c.to == "Data.data") {
                // The names one step earlier, before the rename took the name Data.data away from
                // the old log.
                const auto& before = history.names[history.NamesAt(call) - 1].files;
                // Starts with the number of calls, which no cut reaches: with 40 calls the last
                // cut is 39 and completed is 40. Without a later folder flush the deletion thus
                // stays open to both outcomes.
                Deletion deletion{call, static_cast<int>(history.calls.size()), {}};
                auto old = before.find("Data.data");
                if (old != before.end()) {
                    for (const std::string& record :
                         Records(history.versions[old->second][history.VersionAt(old->second, call)]
                                     .content)) {
                        deletion.removed.insert(record);
                    }
                }
                const int staged = current.at("Data.data");
                for (const std::string& record :
                     Records(history.versions[staged][history.VersionAt(staged, call)].content)) {
                    // Erases a single copy through the iterator; erasing by value would take all
                    // equal ones. Old A, A, B against new A, B leaves one A as removed.
                    auto found = deletion.removed.find(record);
                    if (found != deletion.removed.end()) {
                        deletion.removed.erase(found);
                    }
                }
                for (const History::Flush& flush : history.flushes) {
                    // A negative file number marks a flush of the folder itself, and the first one
                    // after the rename settles it.
                    if (flush.file < 0 && flush.call > call) {
                        deletion.completed = flush.call;
                        break;
                    }
                }
                deletions_.push_back(std::move(deletion));
            }
        }
    }

    struct Verdict {
        bool lost = false, doubled = false, undone = false, unreadable = false;
        // Losing a running session entirely is counted in the table but is no failure in itself; a
        // short session may lose everything and still be within the bound.
        bool runningLostEntirely = false, runningBeyondBound = false;
        double runningLoss = 0;
        // Holds the last reason found, as later checks overwrite earlier ones.
        std::string why;
    };

    // Compares the folder the program left with what the cut at this call and moment had to keep.
    // The same folder can pass for one cut and fail for another, so the answer belongs to the cut
    // and not to the state alone.
    Verdict Judge(int call, double time, const fs::path& after) const {
        Verdict verdict;
        // Without a log there is nothing to compare, so the other checks are skipped.
        if (!fs::exists(after / "Data.data")) {
            verdict.unreadable = true;
            verdict.why = "no log after the start";
            return verdict;
        }
        const std::string log = Slurp(after / "Data.data");
        const std::vector<std::string> result = Records(log);
        if (log.size() % kRecord != 0) {
            verdict.unreadable = true;
            verdict.why = "the log ends in a partial record";
        }
        // A Process file shorter than one record holds no checkpoint that could be read, so it may
        // stay.
        if (fs::exists(after / "Process") && fs::file_size(after / "Process") >= kRecord) {
            verdict.unreadable = true;
            verdict.why = "a readable checkpoint was left unfolded";
        }
        std::map<std::string, int> count;
        std::map<std::string, double> longest;
        std::multiset<std::string> present(result.begin(), result.end());
        for (const std::string& record : result) {
            if (known_.count(record) == 0) {
                verdict.unreadable = true;
                verdict.why = "the log holds a record never written";
            }
            if (++count[Identity(record)] > 1) {
                verdict.doubled = true;
            }
            // Keeps the longest duration per session, which the checks for loss below compare
            // with.
            longest[Identity(record)] = std::max(longest[Identity(record)], Seconds(record));
        }
        std::multiset<std::string> mayGo;
        for (const Deletion& deletion : deletions_) {
            if (deletion.renamed > call) {
                continue;
            }
            int applied = 0;
            for (const std::string& record : deletion.removed) {
                applied += present.count(record) == 0 ? 1 : 0;
            }
            // A deletion has to be all or nothing. With three records removed, 0 or 3 missing is
            // accepted before the folder flush, and 1 or 2 sets undone; once the flush is at or
            // before the cut, all 3 must be missing.
            const bool whole = applied == 0 || applied == static_cast<int>(deletion.removed.size());
            if (deletion.completed <= call ? applied != static_cast<int>(deletion.removed.size())
                                           : !whole) {
                verdict.undone = true;
            }
            // Until the flush either log may survive, so these records must not count as lost when
            // they are gone.
            if (deletion.completed > call) {
                mayGo.insert(deletion.removed.begin(), deletion.removed.end());
            }
        }
        std::set<std::string> logged;
        for (const std::string& record : Records(LogOf(Flushed(history_, call)))) {
            logged.insert(Identity(record));
            if (mayGo.count(record) != 0) {
                continue;
            }
            auto found = longest.find(Identity(record));
            // A longer record of the same session also satisfies this, as the session may have
            // grown since. The small margin absorbs rounding in the conversion from days.
            if (found == longest.end() || found->second + 1e-6 < Seconds(record)) {
                verdict.lost = true;
            }
        }
        for (const auto& [identity, written] : checkpoints_) {
            // Sessions already in the flushed log were checked above, and those whose first
            // checkpoint comes after the cut did not count yet.
            if (logged.count(identity) != 0 || written.front().time > time) {
                continue;
            }
            const double accounted = Accounted(written, time);
            auto found = longest.find(identity);
            const double kept = found == longest.end() ? 0 : found->second;
            verdict.runningLostEntirely = verdict.runningLostEntirely || found == longest.end();
            verdict.runningLoss = std::max(verdict.runningLoss, accounted - kept);
            // With an interval of 60 s the limit is 61 s: of 150 s accounted, keeping 90 loses 60
            // and passes, keeping 80 loses 70 and fails. A session that is absent has kept 0.
            if (accounted - kept > saveInterval_ + 1 + 1e-6) {
                verdict.runningBeyondBound = true;
            }
        }
        return verdict;
    }

private:
    // Finds the file that got a new version from this call. If there is none, -1 matches no file
    // number, as those start at 0.
    int FileOfWrite(int call) const {
        for (int file = 0; file < static_cast<int>(history_.versions.size()); ++file) {
            for (const auto& version : history_.versions[file]) {
                if (version.call == call) {
                    return file;
                }
            }
        }
        return -1;
    }

    // The seconds the program had counted of a session at the moment: its latest checkpoint,
    // and the time since, up to the next checkpoint's worth or the end of that run.
    double Accounted(const std::vector<Checkpoint>& written, double time) const {
        // Index 0 is valid from the start because Judge skips sessions whose first checkpoint is
        // later than the cut.
        std::size_t latest = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i].time <= time) {
                latest = i;
            }
        }
        const Checkpoint& at = written[latest];
        // Time stops at the end of the run, and a negative span counts as 0 below.
        double since = std::min(time, history_.runEnds[at.run]) - at.time;
        double accounted = Seconds(at.record) + std::min(std::max(since, 0.0), saveInterval_);
        // The next checkpoint shows what the program really counted, so the estimate may not
        // exceed it. From 100 s, 45 s later with an interval of 30, the estimate is 130; a next
        // checkpoint of 120 lowers it to 120.
        if (latest + 1 < written.size()) {
            accounted = std::min(accounted, Seconds(written[latest + 1].record));
        }
        return accounted;
    }

    // Held by reference, so the history must outlive this object, as it does in Main.
    const History& history_;
    double saveInterval_;
    std::set<std::string> known_;
    // Keyed by Identity, each list in the order of the calls; Accounted relies on that order.
    std::map<std::string, std::vector<Checkpoint>> checkpoints_;
    std::vector<Deletion> deletions_;
};

// Every cut: after each call, at once and just before the next call.
struct Cut {
    int call;
    double time;
};

// Calls at 10.0 and 10.5 in one run give the cuts (0, 10.0) and (0, 10.5) for the first. The later
// moment matters because the outcome can depend on time as well as on the calls made.
std::vector<Cut> Cuts(const History& history) {
    std::vector<Cut> cuts;
    for (int call = 0; call < static_cast<int>(history.calls.size()); ++call) {
        const Call& c = history.calls[call];
        cuts.push_back({call, c.time});
        // The last call of a run waits until the end of that run, not until the first call of the
        // next, so the pause between two starts is left out.
        const bool lastOfRun = call + 1 == static_cast<int>(history.calls.size()) ||
                               history.calls[call + 1].run != c.run;
        const double next = lastOfRun ? history.runEnds[c.run] : history.calls[call + 1].time;
        if (next > c.time) {
            cuts.push_back({call, next});
        }
    }
    return cuts;
}

int Main(int argc, char* argv[]) {
    // Seven counts the program name, the mode, the four fixed arguments and at least one trace.
    if (argc < 7 || (std::strcmp(argv[1], "states") != 0 && std::strcmp(argv[1], "check") != 0)) {
        std::cerr << "usage: powercut states|check BASE FOLDER SAVE_INTERVAL OUT TRACE...\n";
        return 2;
    }
    const bool writing = std::strcmp(argv[1], "states") == 0;
    const Files base = ReadFolder(argv[2]);
    const std::string folder = argv[3];
    const double saveInterval = std::stod(argv[4]);
    const fs::path out = argv[5];
    std::vector<Run> runs;
    for (int i = 6; i < argc; ++i) {
        // The traces have to be given in the order of the starts, since the position becomes the
        // run number.
        runs.push_back(ReadTrace(argv[i], folder, i - 6));
    }
    const History history = Replay(base, runs);
    const std::vector<Cut> cuts = Cuts(history);
    const Expectations expectations(history, saveInterval);

    std::set<std::string> all;
    std::cout << "recorded calls on the folder: " << history.calls.size() << " in " << runs.size()
              << " runs; cut points: " << history.calls.size() << " (" << cuts.size()
              << " moments)\n";
    if (!writing) {
        std::printf(
            "\n| Model | Cut states | Distinct | Lost (had reached the log) | Doubled | "
            "Deletion undone | Unreadable | Running session lost entirely | Running "
            "session lost > %g s | Worst running loss "
            "|\n|---|---|---|---|---|---|---|---|---|---|\n",
            saveInterval + 1);
    }
    int failures = 0;
    for (Model model : kModels) {
        std::set<std::string> distinct;
        std::map<std::string, int> shown;  // two examples of each kind of failure
        int states = 0, lost = 0, doubled = 0, undone = 0, unreadable = 0, entirely = 0, beyond = 0;
        double worst = 0;
        for (const Cut& cut : cuts) {
            for (const Files& files : Survivors(history, model, cut.call, cut.time)) {
                const std::string id = Id(files);
                ++states;
                distinct.insert(id);
                if (writing) {
                    // The set spans the models, so a state that several of them produce is written
                    // once.
                    if (all.insert(id).second) {
                        fs::create_directories(out / id);
                        for (const auto& [name, content] : files) {
                            std::ofstream(out / id / name, std::ios::binary) << content;
                        }
                    }
                    continue;
                }
                // Judged again even if the id was seen before, because what must be present
                // changes with the cut.
                const Expectations::Verdict verdict =
                    expectations.Judge(cut.call, cut.time, out / id / "after");
                lost += verdict.lost;
                doubled += verdict.doubled;
                undone += verdict.undone;
                unreadable += verdict.unreadable;
                entirely += verdict.runningLostEntirely;
                beyond += verdict.runningBeyondBound;
                worst = std::max(worst, verdict.runningLoss);
                if (verdict.lost || verdict.doubled || verdict.undone || verdict.unreadable ||
                    verdict.runningBeyondBound) {
                    ++failures;
                    // One digit per kind of failure, so "10010" is lost and unreadable together.
                    // Each combination prints at most two examples per model, while failures
                    // counts them all.
                    const std::string kind =
                        std::to_string(verdict.lost) + std::to_string(verdict.doubled) +
                        std::to_string(verdict.undone) + std::to_string(verdict.unreadable) +
                        std::to_string(verdict.runningBeyondBound);
                    if (shown[kind]++ < 2) {
                        std::cerr << ModelName(model) << ", cut after call " << cut.call << " at "
                                  << std::fixed << cut.time << ": state " << id
                                  << (verdict.lost ? " lost" : "")
                                  << (verdict.doubled ? " doubled" : "")
                                  << (verdict.undone ? " undone" : "")
                                  << (verdict.unreadable ? " unreadable (" + verdict.why + ")" : "")
                                  << (verdict.runningBeyondBound ? " running session short" : "")
                                  << "\n";
                    }
                }
            }
        }
        if (!writing) {
            std::printf("| %s | %d | %zu | %d | %d | %d | %d | %d | %d | %.1f s |\n",
                        ModelName(model).c_str(), states, distinct.size(), lost, doubled, undone,
                        unreadable, entirely, beyond, worst);
        }
    }
    if (writing) {
        std::ofstream ids(out / "ids");
        // The set yields the ids sorted and without repeats.
        for (const std::string& id : all) {
            ids << id << "\n";
        }
        std::cout << "distinct states: " << all.size() << "\n";
        return 0;
    }
    // 1 means that a check failed; 2 is kept for wrong usage and for errors that stopped the tool.
    return failures == 0 ? 0 : 1;
}

}  // namespace

// Catches what the readers throw, for example on a trace that cannot be opened, and reports it as
// 2 so that it is not mistaken for a failed check.
int main(int argc, char* argv[]) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "powercut: " << error.what() << "\n";
        return 2;
    }
}
