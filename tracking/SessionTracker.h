#pragma once

#include <cstdint>
#include <string>

#include "log/DayView.h"
#include "log/SessionFiles.h"
#include "log/SessionRec.h"
#include "tracking/Clock.h"
#include "tracking/ConnectionProbe.h"

namespace orvetto {

inline constexpr const char* kStatusOffline = "  Подключения нет";
inline constexpr const char* kStatusOnlinePrefix = "  Подключено в течении ";

// Turns the probe's answers on the 500 ms ticks into sessions: two connected ticks account one
// second, a checkpoint goes to `Process` every SaveInterval seconds, and the session ends when
// the connection goes or the calendar day changes. Keeps the running session's row of the day
// table while today is picked.
class SessionTracker {
public:
    SessionTracker(const ConnectionProbe& probe, const Clock& clock, SessionFiles& files,
                   DayView& view);

    void MainTimerTimer();
    // Checkpoints the running session and refreshes its table row.
    void WriteProcessFile();
    // The picked day of the view has changed.
    void DateTimeChange();
    // Rebuilds the day table, first moving a waiting checkpoint into the log unless it belongs
    // to a session of today that is still running.
    void LoadDayTable();

    void SetSaveInterval(std::uint8_t seconds) { saveInterval_ = seconds; }

    bool SessionActive() const { return sessionActive_; }
    int TickCount() const { return tickCount_; }
    TDateTime Elapsed() const { return elapsed_; }
    const TSessionRec& CurrentSession() const { return currentSession_; }
    const std::string& StatusText() const { return statusText_; }

private:
    bool Connected() const { return probe_.RasConnectionCount() == 1; }
    bool PickedIsToday() const { return SameDay(view_.picked, clock_.Today()); }
    void BeginSession();
    void EndSession();

    const ConnectionProbe& probe_;
    const Clock& clock_;
    SessionFiles& files_;
    DayView& view_;
    std::uint8_t saveInterval_ = 1;

    bool sessionActive_ = false;
    int tickCount_ = 0;
    TDateTime elapsed_ = 0;
    TSessionRec currentSession_{};
    // Whether `Process` already holds this session; until it does, a checkpoint found there
    // belongs to an earlier session and goes into the log before it is replaced.
    bool checkpointIsOurs_ = false;
    std::string statusText_ = kStatusOffline;
};

}  // namespace orvetto
