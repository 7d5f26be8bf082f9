// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "base/FileSystem.h"
#include "options/OptionRec.h"
#include "options/SchemeList.h"
#include "options/SchemeRec.h"

namespace orvetto {

inline constexpr const char* kOptionFileName = "Option.opt";

// What the settings dialog shows when its settings are stored.
struct DialogValues {
    std::string schemeName;
    bool showStatusBar = false;
    bool movingCaption = false;
    bool confirmActions = false;
    bool runAtStartup = false;
    bool showOnStart = false;
    std::string saveIntervalText;
};

// The program's one settings object: the stored settings, the current scheme's colours and the
// schemes the dialog offers. Failures raise IoError with the run time's text.
class TOption {
public:
    TOption(FileSystem& fileSystem, std::string directory);

    // Reads `Option.opt` (writing it from the present settings when it is missing), settles the
    // scheme list and reads the current scheme's colours. presentColours are those the settings
    // dialog shows, from which a missing default scheme is written. When reading fails, the
    // settings, the colours (those shown) and the listed scheme in force stay, and the failure is
    // raised after the other steps have run.
    void LoadOptions(const TSchemeRec& presentColours);
    // Takes the dialog's values and stores them in `Option.opt` in one step.
    void SaveOptions(const DialogValues& values);

    // The record of `Option.opt` in force: as last read from the file or stored there. Only
    // LoadOptions and SaveOptions change it.
    const TOptionRec& Record() const { return record_; }
    std::string SchemeName() const { return record_.SchemeName(); }

    TSchemeRec SchemeColors;
    SchemeListing Schemes;

private:
    std::string OptionPath() const { return directory_ + kOptionFileName; }
    void WriteOptionFile();
    void ReadOptionFile();
    void ReadScheme(const TSchemeRec& presentColours);
    void KeepSchemeInForceListed();

    FileSystem& fileSystem_;
    std::string directory_;
    TOptionRec record_;
};

}  // namespace orvetto
