// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppCore.h"

#include <algorithm>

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
    files_.RemoveLeftoverStaging();
}

// The window that answers first gives the colours shown; with none, those in force.
TSchemeRec AppCore::ShownColours() const {
    for (const SettingsWindow* window : settingsWindows_) {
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
    for (SettingsWindow* window : settingsWindows_) {
        window->ShowSchemes(options_.Schemes);
    }
    tracker_.SetSaveInterval(options_.Settings().SaveInterval);
    failures.Run([this] { autostart_->Apply(options_.Settings().RunAtStartup, programPath_); });
    for (SettingsWindow* window : settingsWindows_) {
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

void AppCore::PickDay(TDateTime day) {
    view_.picked = day;
    tracker_.PickedDayChanged();
}

void AppCore::DeleteRow(int selectedRow, const DeletionDialogs& dialogs) {
    deletions_.DeleteSelectedRow(selectedRow, options_.Settings().ConfirmActions, dialogs);
}

void AppCore::DeletePeriod(Period period, const DeletionDialogs& dialogs) {
    deletions_.DeletePeriod(period, options_.Settings().ConfirmActions, dialogs);
}

}  // namespace orvetto
