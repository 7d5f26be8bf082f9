// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "History.h"
#include "Models.h"

namespace orvetto::powercut {
namespace {

// Builds the calls of one run by hand, a second apart unless told otherwise.
class Script {
public:
    Script& At(double time) {
        time_ = time;
        return *this;
    }
    Script& Open(const std::string& name, int fd) { return Add({Call::Kind::Open, name, fd}); }
    Script& Write(int fd, std::uint64_t offset, const std::string& bytes) {
        Call call = Make({Call::Kind::Write, "", fd});
        call.offset = offset;
        call.bytes = bytes;
        run_.calls.push_back(call);
        return *this;
    }
    Script& Sync(int fd, const std::string& name) { return Add({Call::Kind::Sync, name, fd}); }
    Script& SyncFolder() { return Add({Call::Kind::Sync, "", -1}); }
    Script& Close(int fd, const std::string& name) { return Add({Call::Kind::Close, name, fd}); }
    Script& Rename(const std::string& from, const std::string& to) {
        Call call = Make({Call::Kind::Rename, from, -1});
        call.to = to;
        run_.calls.push_back(call);
        return *this;
    }
    Script& Unlink(const std::string& name) { return Add({Call::Kind::Unlink, name, -1}); }

    // A checkpoint: a new temporary file, renamed over Process; flushed as the program does,
    // or not at all.
    Script& Checkpoint(const std::string& record, bool flushed) {
        Unlink("Process.tmp").Open("Process.tmp", 5).Write(5, 0, record);
        if (flushed) {
            Sync(5, "Process.tmp");
        }
        Close(5, "Process.tmp").Rename("Process.tmp", "Process");
        return flushed ? SyncFolder() : *this;
    }

    History Replayed(const Files& base) {
        run_.end = time_;
        return Replay(base, {run_});
    }
    int LastCall() const { return static_cast<int>(run_.calls.size()) - 1; }
    double Now() const { return time_; }

private:
    struct Step {
        Call::Kind kind;
        std::string name;
        int fd;
    };
    Call Make(const Step& step) {
        Call call;
        call.kind = step.kind;
        call.name = step.name;
        call.fd = step.fd;
        call.time = time_;
        time_ += 1;
        return call;
    }
    Script& Add(const Step& step) {
        run_.calls.push_back(Make(step));
        return *this;
    }

    Run run_;
    double time_ = 0;
};

bool Has(const std::vector<Files>& states, const Files& state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

const Files kBase{{"Data.data", "L0"}};

// An unflushed first checkpoint: the rename may reach the disk before the data, and Process
// comes back empty, in every model; no model invents a content never written.
TEST(PowerCutModels, UnflushedFirstCheckpointMayComeBackEmpty) {
    Script script;
    script.Checkpoint("C1", false);
    const History history = script.Replayed(kBase);
    for (Model model : kModels) {
        const std::vector<Files> states =
            Survivors(history, model, script.LastCall(), script.Now());
        EXPECT_TRUE(Has(states, {{"Data.data", "L0"}, {"Process", ""}})) << ModelName(model);
        EXPECT_TRUE(Has(states, {{"Data.data", "L0"}, {"Process", "C1"}})) << ModelName(model);
        for (const Files& state : states) {
            EXPECT_EQ(state.at("Data.data"), "L0");
        }
    }
}

// Replacing an existing checkpoint without a flush: ext4 writes the new data before the rename
// commits, the others may keep an empty file under the name.
TEST(PowerCutModels, ReplacingRenameCarriesTheDataOnlyOnExt4) {
    Script script;
    script.Checkpoint("C2", false);
    const History history = script.Replayed({{"Data.data", "L0"}, {"Process", "C1"}});
    const Files empty{{"Data.data", "L0"}, {"Process", ""}};
    for (Model model : kModels) {
        const bool ext4 = model == Model::Ext4 || model == Model::Ext4Timers;
        EXPECT_EQ(Has(Survivors(history, model, script.LastCall(), script.Now()), empty), !ext4)
            << ModelName(model);
    }
}

// The fold appends to the log and flushes it while the last checkpoint's rename is not yet on
// the disk: where one file's flush does not carry the folder's names, the older checkpoint
// comes back beside the appended record.
TEST(PowerCutModels, LogFlushCarriesTheRenameOnlyInAJournal) {
    Script script;
    script.Checkpoint("C2", false);
    script.Open("Data.data", 6).Write(6, 2, "C2").Sync(6, "Data.data");
    const History history = script.Replayed({{"Data.data", "L0"}, {"Process", "C1"}});
    const Files older{{"Data.data", "L0C2"}, {"Process", "C1"}, {"Process.tmp", "C2"}};
    for (Model model : kModels) {
        const bool journaled = model != Model::Strict && model != Model::PerFile;
        EXPECT_EQ(Has(Survivors(history, model, script.LastCall(), script.Now()), older),
                  !journaled)
            << ModelName(model);
    }
}

// A checkpoint flushed as the program writes it survives alone once its folder is flushed.
TEST(PowerCutModels, FlushedCheckpointIsCertain) {
    Script script;
    script.Checkpoint("C1", true);
    const History history = script.Replayed(kBase);
    for (Model model : kModels) {
        EXPECT_EQ(Survivors(history, model, script.LastCall(), script.Now()),
                  (std::vector<Files>{{{"Data.data", "L0"}, {"Process", "C1"}}}))
            << ModelName(model);
    }
    EXPECT_EQ(Flushed(history, script.LastCall()), (Files{{"Data.data", "L0"}, {"Process", "C1"}}));
}

// ext4's timers: names older than 5 s and data older than 30 s are on the disk.
TEST(PowerCutModels, Ext4TimersMakeOldChangesCertain) {
    Script script;
    script.Checkpoint("C1", false);
    const History history = script.Replayed(kBase);
    const int last = script.LastCall();
    EXPECT_GT(Survivors(history, Model::Ext4Timers, last, script.Now()).size(), 1u);
    EXPECT_EQ(Survivors(history, Model::Ext4Timers, last, script.Now() + 40),
              (std::vector<Files>{{{"Data.data", "L0"}, {"Process", "C1"}}}));
    EXPECT_GT(Survivors(history, Model::Ext4, last, script.Now() + 40).size(), 1u);
}

}  // namespace
}  // namespace orvetto::powercut
