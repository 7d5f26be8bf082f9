#include "tracking/SessionTracker.h"

namespace orvetto {

SessionTracker::SessionTracker(const ConnectionProbe& probe, const Clock& clock,
                               SessionFiles& files, DayView& view)
    : probe_(probe), clock_(clock), files_(files), view_(view) {}

void SessionTracker::MainTimerTimer() {
    if (!Connected()) {
        if (sessionActive_) {
            EndSession();
        }
        return;
    }
    if (!sessionActive_) {
        BeginSession();
    }
    ++tickCount_;
    if (tickCount_ % 2 == 0) {
        elapsed_ += kOneSecond;
        currentSession_.Duration = elapsed_;
        currentSession_.EndTime = clock_.TimeOfDay();
    }
    statusText_ = kStatusOnlinePrefix + TimeText(elapsed_);
    // Marked active before the checkpoint, so a failing checkpoint never restarts the session.
    sessionActive_ = true;
    if (tickCount_ >= 2 * saveInterval_) {
        WriteProcessFile();
        tickCount_ = 0;
    }
    if (!SameDay(currentSession_.Day, clock_.Today())) {
        tickCount_ = 0;
        sessionActive_ = false;
        WriteProcessFile();
        LoadDayTable();
    }
}

void SessionTracker::BeginSession() {
    elapsed_ = 0;
    currentSession_.Day = clock_.Today();
    currentSession_.StartTime = clock_.TimeOfDay();
    currentSession_.EndTime = clock_.TimeOfDay();
    currentSession_.Duration = elapsed_;
    checkpointIsOurs_ = false;
    if (PickedIsToday()) {
        view_.table.AppendBlankRow();
    }
}

void SessionTracker::EndSession() {
    tickCount_ = 0;
    statusText_ = kStatusOffline;
    sessionActive_ = false;
    LoadDayTable();
}

void SessionTracker::WriteProcessFile() {
    int row = view_.table.RowCount() - 2;
    if (!checkpointIsOurs_) {
        files_.TakeCheckpoint();
    }
    files_.WriteCheckpoint(currentSession_);
    checkpointIsOurs_ = true;
    if (PickedIsToday()) {
        view_.table.SetRow(row,
                           {std::to_string(row), TimeText(currentSession_.StartTime),
                            TimeText(currentSession_.EndTime), TimeText(currentSession_.Duration)});
    }
}

void SessionTracker::DateTimeChange() {
    LoadDayTable();
    if (Connected() && PickedIsToday()) {
        view_.table.AppendBlankRow();
    }
}

void SessionTracker::LoadDayTable() {
    bool todaysSessionRuns = Connected() && SameDay(currentSession_.Day, clock_.Today());
    orvetto::LoadDayTable(files_, !todaysSessionRuns, view_);
}

}  // namespace orvetto
