// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/SessionTracker.h"

#include <cerrno>

#include "base/IoError.h"

namespace orvetto {

SessionTracker::SessionTracker(const ConnectionProbe& probe, const Clock& clock,
                               SessionFiles& files, DayView& view)
    : probe_(probe), clock_(clock), files_(files), view_(view) {}

void SessionTracker::Tick() {
    if (!Connected()) {
        if (sessionActive_) {
            EndSession();
        } else if (!ended_.empty()) {
            // An earlier attempt to log these failed, so each idle tick tries again.
            LogEndedSessions();
            LoadDayTable();
        }
        return;
    }
    if (!sessionActive_) {
        BeginSession();
    }
    ++tickCount_;
    // The tick that begins a session counts as its first, so the second tick brings the first
    // second.
    if (tickCount_ % 2 == 0) {
        elapsed_ += kOneSecond;
        currentSession_.Duration = elapsed_;
        currentSession_.EndTime = clock_.TimeOfDay();
        secondsUnsaved_ = true;
    }
    // With an interval of 5 this is reached at tick 10. If the checkpoint throws, the count is not
    // reset and the next connected tick tries again.
    if (tickCount_ >= 2 * saveInterval_) {
        CheckpointRunningSession();
        tickCount_ = 0;
    }
    // Tested after the accounting, so the second that crosses midnight stays with the old session;
    // the next connected tick begins a new one.
    if (!SameDay(currentSession_.Day, clock_.Today())) {
        EndSession();
    }
}

void SessionTracker::BeginSession() {
    elapsed_ = 0;
    currentSession_.Day = clock_.Today();
    currentSession_.StartTime = clock_.TimeOfDay();
    currentSession_.EndTime = clock_.TimeOfDay();
    currentSession_.Duration = elapsed_;
    secondsUnsaved_ = false;
    // With ended sessions waiting, the flag describes the oldest of them and must be kept.
    if (ended_.empty()) {
        checkpointIsOurs_ = false;
    }
    // Active from its first tick, so a failing checkpoint never restarts the session.
    sessionActive_ = true;
    if (RunningRowShown()) {
        view_.table.AppendBlankRow();
    }
}

// The session's final checkpoint, with every second it accounted, then the session goes into
// the log. A session that never accounted a second leaves nothing.
void SessionTracker::EndSession() {
    tickCount_ = 0;
    sessionActive_ = false;
    // If nothing is unsaved, the checkpoint already holds the final state, and `LoadDayTable`
    // below moves it into the log because it is no longer held back.
    if (secondsUnsaved_) {
        ended_.push_back(currentSession_);
        secondsUnsaved_ = false;
    }
    LogEndedSessions();
    LoadDayTable();
}

// A session leaves the queue only once its checkpoint is taken. After a failure it stays first in
// line, and a checkpoint already written for it is overwritten on the retry, not logged as a
// separate session.
void SessionTracker::LogEndedSessions() {
    while (!ended_.empty()) {
        if (!checkpointIsOurs_) {
            files_.TakeCheckpoint();
        }
        files_.WriteCheckpoint(ended_.front());
        checkpointIsOurs_ = true;
        if (files_.TakeCheckpoint() != SessionFiles::TakeResult::Taken) {
            throw IoError(EIO, files_.CheckpointPath());
        }
        checkpointIsOurs_ = false;
        ended_.erase(ended_.begin());
    }
}

void SessionTracker::RebuildKeepingTheRunningRow() {
    LoadDayTable();
    if (RunningRowShown()) {
        view_.table.AppendBlankRow();
    }
}

void SessionTracker::CheckpointRunningSession() {
    if (!ended_.empty()) {
        LogEndedSessions();
        RebuildKeepingTheRunningRow();
    }
    // Read after any rebuild above, which may have changed the row numbers.
    const int row = view_.table.LastSessionRow();
    if (!checkpointIsOurs_) {
        files_.TakeCheckpoint();
    }
    files_.WriteCheckpoint(currentSession_);
    checkpointIsOurs_ = true;
    secondsUnsaved_ = false;
    if (RunningRowShown()) {
        view_.table.SetRow(row, SessionRow(row, currentSession_));
    }
}

void SessionTracker::SaveCountedTime() {
    // This branch covers waiting ended sessions too, since `CheckpointRunningSession` logs them
    // first.
    if (sessionActive_ && secondsUnsaved_) {
        CheckpointRunningSession();
    } else if (!ended_.empty()) {
        LogEndedSessions();
        RebuildKeepingTheRunningRow();
    }
}

void SessionTracker::PickedDayChanged() {
    RebuildKeepingTheRunningRow();
}

void SessionTracker::LoadDayTable() {
    // Qualified because the member of the same name hides the free function.
    orvetto::LoadDayTable(files_, !CheckpointHeldBack(), view_);
}

}  // namespace orvetto
