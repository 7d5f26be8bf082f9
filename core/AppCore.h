// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/StepFailures.h"
#include "core/SettingsView.h"
#include "core/TickSource.h"
#include "log/DayView.h"
#include "log/SessionDeletions.h"
#include "log/SessionFiles.h"
#include "options/IniSettings.h"
#include "options/TOption.h"
#include "plan/PeriodUsage.h"
#include "platform/Autostart.h"
#include "platform/ConnectionProbe.h"
#include "tracking/SessionTracker.h"

namespace orvetto {

// Finishes each line but the last of a text of several failures, as the error box ends a text.
using FinishLine = std::function<std::string(const std::string&)>;

// Runs one tick of the tracker as the windows want it run: their guard turns its failure into
// the error box, so that nothing is thrown back into the event loop.
using TickGuard = std::function<void(const std::function<void()>& tick)>;

// The program without its windows: the session files, the picked day's view, the tracker, the
// deletions, the settings, the autostart entry and the tracker's ticks, built once from the file
// system, the clock and the probe. The windows show what it holds, are told after each tick and
// send it the user's commands; it knows no widget.
class AppCore {
public:
    AppCore(FileSystem& fileSystem, const std::string& dataDirectory,
            std::unique_ptr<ConnectionProbe> probe, const Clock& clock,
            std::unique_ptr<Autostart> autostart, std::string programPath);
    ~AppCore() = default;
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // The tracker runs on these ticks from now on: each runs Tick, after the ticks the timer
    // missed before it when a session runs, through the guard when there is one, then tells
    // the watchers. The ticks end with the core, before what they drive.
    void UseTicks(std::unique_ptr<TickSource> ticks);
    void GuardTicks(TickGuard guard) { guardTick_ = std::move(guard); }
    // Called after each tick, whether it failed or not, in the order added, until forgotten by
    // the key returned.
    int OnTicked(std::function<void()> changed);
    void ForgetTicked(int key);

    // A window that shows the settings; ApplyOptions calls the windows in the order added.
    void AddSettingsView(SettingsView& window) { settingsViews_.push_back(&window); }

    // Reads the settings, the scheme and Orvetto.ini again and makes them take effect
    // everywhere: in the settings, the tracker, the autostart entry and every window. A value of
    // Orvetto.ini that cannot be read is told once a run. A step that fails does not
    // keep the later ones from running; the failures are raised together at the end, after the
    // warnings added since the last time, so that one box tells all.
    void ApplyOptions(const FinishLine& finishLine);
    // A warning about where the program runs, raised by the next ApplyOptions: the one of the
    // main window's first show.
    void AddStartWarning(std::string text) { startWarnings_.push_back(std::move(text)); }
    // Stores what the settings dialog shows, then applies it.
    void SaveOptions(const DialogValues& values, const FinishLine& finishLine);

    // One tick of the tracker's timer; a warning of the allowance that became due is told.
    void Tick();
    void PickDay(TDateTime day);
    void LoadDayTable();
    void DeleteRow(int selectedRow, const DeletionDialogs& dialogs);
    void DeletePeriod(Period period, const DeletionDialogs& dialogs);
    void SaveCountedTime() { tracker_.SaveCountedTime(); }

    const DayView& View() const { return view_; }
    bool SessionActive() const { return tracker_.SessionActive(); }
    // The running session's time as it is counted.
    TDateTime Elapsed() const { return tracker_.Elapsed(); }
    const std::string& DataDirectory() const { return files_.Directory(); }
    const TOption& Options() const { return options_; }
    const IniSettings& Ini() const { return ini_; }

    // The plan of Orvetto.ini, and where its current period stands: the logged sessions and the
    // correction, with the running session's seconds as they are counted.
    const PlanSettings& Plan() const { return ini_.plan; }
    PeriodUsage CurrentUsage() const;
    // Today's calendar day as the clock gives it.
    std::int64_t TodayNumber() const;
    PlanOutlook CurrentOutlook() const;
    // The usage of each period from the log, the running session included where it falls.
    std::vector<PeriodUsage> UsageOf(const std::vector<BillingPeriod>& periods);
    // Stores the plan in Orvetto.ini, every other line of the file kept, then applies it.
    void SavePlan(const PlanSettings& plan, const FinishLine& finishLine);
    // Stores which links count in Orvetto.ini, every other line of the file kept, then applies
    // it.
    void SaveCountedLinks(const std::vector<std::string>& entries, const FinishLine& finishLine);
    // The links the system has now, for the settings to choose from.
    std::vector<PresentLink> PresentLinks() const { return probe_->PresentLinks(); }
    // Tells a warning of the allowance (title, text) when the current period reaches
    // WarnPercent or the whole allowance: once per period each, across restarts.
    using AllowanceWarning = std::function<void(const std::string&, const std::string&)>;
    void OnAllowanceWarning(AllowanceWarning tell) { tellWarning_ = std::move(tell); }

private:
    TSchemeRec ShownColours() const;
    void ReadIni(StepFailures& failures);
    // Reads Orvetto.ini, changes it and stores it, flushed, before anything else.
    void ChangeIniFile(const std::function<void(IniDocument&)>& change);
    // Sums the logged sessions of the period that holds today anew.
    void CountLoggedUsage();
    // Adds what the log does not hold: the running session and the correction of today's
    // period.
    void AddUnlogged(PeriodUsage& usage) const;
    void TellDueWarning();
    void RunTick(int missed);
    void MakeUpMissedTicks(int missed);

    FileSystem& fileSystem_;
    std::unique_ptr<ConnectionProbe> probe_;
    const Clock& clock_;
    SessionFiles files_;
    DayView view_;
    SessionTracker tracker_;
    SessionDeletions deletions_;
    TOption options_;
    std::unique_ptr<Autostart> autostart_;
    std::string programPath_;
    std::vector<SettingsView*> settingsViews_;
    std::vector<std::string> startWarnings_;
    IniSettings ini_;
    std::vector<std::string> unreadableTold_;
    // The logged sessions of the period that holds today, counted when the log changes.
    PeriodUsage loggedUsage_;
    AllowanceWarning tellWarning_;
    TickGuard guardTick_;
    struct TickWatcher {
        int key;
        std::function<void()> changed;
    };
    std::vector<TickWatcher> tickWatchers_;
    int lastWatcherKey_ = 0;
    // Last, so that the ticks end first.
    std::unique_ptr<TickSource> ticks_;
};

}  // namespace orvetto
