// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "base/Clock.h"
#include "log/DayView.h"
#include "log/RunningSession.h"
#include "log/SessionFiles.h"
#include "log/SessionRec.h"
#include "platform/ConnectionProbe.h"

namespace orvetto {

// Turns the probe's answers on the 500 ms ticks into sessions: two connected ticks account one
// second, a checkpoint goes to `Process` every SaveInterval seconds, and the session ends when
// the connection goes or the calendar day changes. A session that ends is checkpointed once more
// with every second it accounted, then moved into the log. Keeps the running session's row of
// the day table while today is picked.
class SessionTracker final : public RunningSession {
public:
    SessionTracker(const ConnectionProbe& probe, const Clock& clock, SessionFiles& files,
                   DayView& view);

    void Tick();
    // Checkpoints the running session and refreshes its table row.
    void CheckpointRunningSession();
    // The picked day of the view has changed.
    void PickedDayChanged();
    // Rebuilds the day table, first moving a waiting checkpoint into the log unless it belongs
    // to a session that is still being accounted.
    void LoadDayTable();
    // Writes every second accounted and not yet on disk: the running session's go to `Process`
    // (the session goes on), those of an ended session whose final checkpoint failed go into
    // the log. For the end of the program and the desktop session's request to save.
    void SaveCountedTime();

    bool RunningRowShown() const override { return sessionActive_ && PickedIsToday(); }

    void SetSaveInterval(std::uint8_t seconds) { saveInterval_ = seconds; }

    bool SessionActive() const { return sessionActive_; }
    int TickCount() const { return tickCount_; }
    TDateTime Elapsed() const { return elapsed_; }
    const TSessionRec& CurrentSession() const { return currentSession_; }

private:
    bool Connected() const { return probe_.ActiveConnectionCount() == 1; }
    bool PickedIsToday() const { return SameDay(view_.picked, clock_.Today()); }
    // Whether `Process` holds a state of a session that is still accounted, or of an ended one
    // whose final state is still to be written over it: such a checkpoint is not taken yet.
    bool CheckpointHeldBack() const {
        return checkpointIsOurs_ && (sessionActive_ || !ended_.empty());
    }
    void BeginSession();
    void EndSession();
    void LogEndedSessions();
    void RebuildKeepingTheRunningRow();

    const ConnectionProbe& probe_;
    const Clock& clock_;
    SessionFiles& files_;
    DayView& view_;
    std::uint8_t saveInterval_ = 1;

    bool sessionActive_ = false;
    int tickCount_ = 0;
    TDateTime elapsed_ = 0;
    TSessionRec currentSession_{};
    // A second was accounted since `Process` last received the running session.
    bool secondsUnsaved_ = false;
    // Ended sessions, oldest first, whose final checkpoint could not be written; they go into
    // the log before anything else replaces the checkpoint.
    std::vector<TSessionRec> ended_;
    // Whether `Process` holds an earlier state of the first session in line: the oldest ended
    // one, or else the running one. Until it does, a checkpoint found there belongs to some
    // earlier session and goes into the log before it is replaced.
    bool checkpointIsOurs_ = false;
};

}  // namespace orvetto
