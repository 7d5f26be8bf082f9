// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppCore.h"

#include <algorithm>

#include "base/IoError.h"
#include "options/IniFile.h"

namespace orvetto {

AppCore::AppCore(FileSystem& fileSystem, const std::string& dataDirectory,
                 std::unique_ptr<ConnectionProbe> probe, const Clock& clock,
                 std::unique_ptr<Autostart> autostart, std::string programPath)
    : fileSystem_(fileSystem),
      probe_(std::move(probe)),
      clock_(clock),
      files_(fileSystem, dataDirectory),
      tracker_(*probe_, clock_, files_, view_),
      deletions_(files_, view_, tracker_, [this] { tracker_.LoadDayTable(); }),
      options_(fileSystem, dataDirectory),
      autostart_(std::move(autostart)),
      programPath_(std::move(programPath)) {
    view_.picked = clock_.Today();
    // Before a scheme is read, the colours in force are those the windows are made in; a missing
    // default scheme is written from them while no settings dialog has been made to show others.
    options_.SchemeColors = kBrickScheme;
    files_.RemoveLeftoverStaging();
}

// The window that answers first gives the colours shown; with none, those in force.
TSchemeRec AppCore::ShownColours() const {
    for (const SettingsView* window : settingsViews_) {
        if (std::optional<TSchemeRec> shown = window->ShownColours()) {
            return *shown;
        }
    }
    return options_.SchemeColors;
}

// The windows always show the settings in force, which a failed read leaves as they were.
void AppCore::ApplyOptions(const FinishLine& finishLine) {
    StepFailures failures;
    for (const std::string& warning : startWarnings_) {
        failures.Note(warning);
    }
    startWarnings_.clear();
    failures.Run([this] { options_.LoadOptions(ShownColours()); });
    failures.Run([this, &failures] { ReadIni(failures); });
    failures.Run([this] { probe_->CountLinks(CountedLinks::FromEntries(ini_.countedLinks)); });
    failures.Run([this] { CountLoggedUsage(); });
    for (SettingsView* window : settingsViews_) {
        window->ShowSchemes(options_.Schemes);
    }
    tracker_.SetSaveInterval(options_.Record().SaveInterval);
    failures.Run([this] { autostart_->Apply(options_.Record().RunAtStartup, programPath_); });
    for (SettingsView* window : settingsViews_) {
        window->ShowSettings(options_);
    }
    failures.Raise(finishLine);
}

void AppCore::ReadIni(StepFailures& failures) {
    std::vector<std::string> unreadable;
    ini_ = ReadIniSettings(ReadIniFile(fileSystem_, DataDirectory() + kIniFileName), unreadable);
    for (const std::string& text : unreadable) {
        if (std::find(unreadableTold_.begin(), unreadableTold_.end(), text) ==
            unreadableTold_.end()) {
            unreadableTold_.push_back(text);
            failures.Note(text);
        }
    }
}

void AppCore::SaveOptions(const DialogValues& values, const FinishLine& finishLine) {
    options_.SaveOptions(values);
    ApplyOptions(finishLine);
}

void AppCore::SavePlan(const PlanSettings& plan, const FinishLine& finishLine) {
    ChangeIniFile([&plan](IniDocument& document) { WritePlanSettings(document, plan); });
    ApplyOptions(finishLine);
}

void AppCore::SaveCountedLinks(const std::vector<std::string>& entries,
                               const FinishLine& finishLine) {
    ChangeIniFile([&entries](IniDocument& document) { WriteCountedLinks(document, entries); });
    ApplyOptions(finishLine);
}

void AppCore::ChangeIniFile(const std::function<void(IniDocument&)>& change) {
    const std::string path = DataDirectory() + kIniFileName;
    IniDocument document = ReadIniFile(fileSystem_, path);
    change(document);
    StoreIniFile(fileSystem_, path, document);
}

// A session that ends goes into the log, and a new day may begin a new period: only then is the
// log read again.
void AppCore::Tick() {
    const bool wasActive = tracker_.SessionActive();
    tracker_.Tick();
    if ((wasActive && !tracker_.SessionActive()) || !loggedUsage_.period.Holds(TodayNumber())) {
        CountLoggedUsage();
    }
    TellDueWarning();
}

void AppCore::UseTicks(std::unique_ptr<TickSource> ticks) {
    ticks_ = std::move(ticks);
    ticks_->OnTick([this](int missed) { RunTick(missed); });
    ticks_->Start();
}

void AppCore::RunTick(int missed) {
    const auto tick = [this, missed] {
        MakeUpMissedTicks(missed);
        Tick();
    };
    if (guardTick_) {
        guardTick_(tick);
    } else {
        tick();
    }
    for (const TickWatcher& watcher : tickWatchers_) {
        watcher.changed();
    }
}

// The ticks a late timer missed count for a session that was running before them, while its link
// is still up: only of such a session is it known that the link was up through the time they
// stand for. A link that came up in that time is counted from the tick that sees it.
void AppCore::MakeUpMissedTicks(int missed) {
    for (int tick = 0; tick < missed && tracker_.SessionActive(); ++tick) {
        Tick();
    }
}

int AppCore::OnTicked(std::function<void()> changed) {
    tickWatchers_.push_back({++lastWatcherKey_, std::move(changed)});
    return lastWatcherKey_;
}

void AppCore::ForgetTicked(int key) {
    std::erase_if(tickWatchers_, [key](const TickWatcher& watcher) { return watcher.key == key; });
}

// A clock that names no calendar day leaves the plan at the day numbers' origin.
std::int64_t AppCore::TodayNumber() const {
    return DayNumber(clock_.Today()).value_or(0);
}

void AppCore::LoadDayTable() {
    tracker_.LoadDayTable();
    CountLoggedUsage();
}

// A log that cannot be read keeps the usage counted last in the same period; a new period
// starts with none. The day table reads the same log at the start, at a session's end, at a new
// day and after a deletion, and it tells the failure: a second box of it would tell nothing more.
void AppCore::CountLoggedUsage() {
    PeriodUsage usage(PeriodContaining(TodayNumber(), Plan().startDay), Plan());
    try {
        files_.ForEachLogRecordFrom(
            usage.period.firstDay, [&](const TSessionRec& session) { usage.Add(session, Plan()); });
    } catch (const IoError&) {
        if (loggedUsage_.period == usage.period) {
            return;
        }
    }
    loggedUsage_ = std::move(usage);
}

void AppCore::AddUnlogged(PeriodUsage& usage) const {
    if (tracker_.SessionActive()) {
        usage.Add(tracker_.CurrentSession(), Plan());
    }
    if (usage.period.Holds(TodayNumber())) {
        usage.correctionSeconds = Plan().correctionSeconds;
    }
}

PeriodUsage AppCore::CurrentUsage() const {
    PeriodUsage usage = loggedUsage_;
    AddUnlogged(usage);
    return usage;
}

PlanOutlook AppCore::CurrentOutlook() const {
    return OutlookOf(CurrentUsage(), Plan(), TodayNumber());
}

std::vector<PeriodUsage> AppCore::UsageOf(const std::vector<BillingPeriod>& periods) {
    std::vector<PeriodUsage> usages;
    std::optional<std::int64_t> firstDay;
    for (const BillingPeriod& period : periods) {
        usages.emplace_back(period, Plan());
        firstDay = std::min(firstDay.value_or(period.firstDay), period.firstDay);
    }
    files_.ForEachLogRecordFrom(firstDay, [&](const TSessionRec& session) {
        for (PeriodUsage& usage : usages) {
            usage.Add(session, Plan());
        }
    });
    for (PeriodUsage& usage : usages) {
        AddUnlogged(usage);
    }
    return usages;
}

// The warning is told before it is remembered: a file that cannot be written loses only the
// memory across a restart, and this run does not tell it again.
void AppCore::TellDueWarning() {
    if (!Plan().allowanceSeconds) {
        return;
    }
    const PeriodUsage usage = CurrentUsage();
    const std::optional<AllowanceLevel> due =
        WarningDue(ini_.warnings, usage.period, LevelOf(usage.UsedSeconds(), Plan()));
    if (!due) {
        return;
    }
    if (tellWarning_) {
        tellWarning_(kWarningTitle,
                     WarningText(*due, Plan(), OutlookOf(usage, Plan(), TodayNumber())));
    }
    ChangeIniFile([this](IniDocument& document) { WriteWarningState(document, ini_.warnings); });
}

void AppCore::PickDay(TDateTime day) {
    view_.picked = day;
    tracker_.PickedDayChanged();
}

void AppCore::DeleteRow(int selectedRow, const DeletionDialogs& dialogs) {
    deletions_.DeleteSelectedRow(selectedRow, options_.Record().ConfirmActions, dialogs);
    CountLoggedUsage();
}

void AppCore::DeletePeriod(Period period, const DeletionDialogs& dialogs) {
    deletions_.DeletePeriod(period, options_.Record().ConfirmActions, dialogs);
    CountLoggedUsage();
}

}  // namespace orvetto
