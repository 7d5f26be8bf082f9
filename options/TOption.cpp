// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/TOption.h"

#include <algorithm>
#include <cerrno>

#include "base/IoError.h"
#include "base/ReplaceFile.h"
#include "base/StepFailures.h"

namespace orvetto {
namespace {

// Reads the first size bytes of a file; a shorter file is "Read beyond end of file".
template <std::size_t Size>
std::array<std::uint8_t, Size> ReadRecord(FileSystem& fileSystem, const std::string& path) {
    std::array<std::uint8_t, Size> bytes{};
    if (fileSystem.Open(path, OpenMode::ReadOnly)->ReadAt(0, bytes.data(), Size) < Size) {
        throw IoError(kReadBeyondEnd, path);
    }
    return bytes;
}

}  // namespace

TOption::TOption(FileSystem& fileSystem, std::string directory)
    : fileSystem_(fileSystem), directory_(std::move(directory)) {}

void TOption::WriteOptionFile() {
    OptionRecBytes bytes = EncodeOptionRec(record_);
    ReplaceFile(fileSystem_, OptionPath(), bytes.data(), bytes.size(), Durability::Flushed);
}

// Each step that fails leaves what it would have read as it was, so the settings and colours in
// force stay whole; the failures are raised together once both steps have run.
void TOption::LoadOptions(const TSchemeRec& presentColours) {
    StepFailures failures;
    failures.Run([this] { ReadOptionFile(); });
    if (!failures.Run([&] { ReadScheme(presentColours); })) {
        KeepSchemeInForceListed();
    }
    failures.Raise();
}

void TOption::ReadOptionFile() {
    OptionRecBytes stored{};
    try {
        stored = ReadRecord<kOptionRecSize>(fileSystem_, OptionPath());
    } catch (const IoError& error) {
        if (error.ErrorNumber() != ENOENT) {
            throw;  // an existing file that cannot be read is reported, never overwritten
        }
        WriteOptionFile();
        stored = ReadRecord<kOptionRecSize>(fileSystem_, OptionPath());
    }
    record_ = DecodeOptionRec(stored.data());
}

void TOption::ReadScheme(const TSchemeRec& presentColours) {
    try {
        Schemes = ListSchemes(fileSystem_, directory_, record_, presentColours);
        SchemeRecBytes colours =
            ReadRecord<kSchemeRecSize>(fileSystem_, directory_ + SchemeName() + kSchemeExtension);
        SchemeColors = DecodeSchemeRec(colours.data());
    } catch (...) {
        SchemeColors = presentColours;
        throw;
    }
}

// The scheme list always offers the scheme in force, so that storing the settings keeps it.
void TOption::KeepSchemeInForceListed() {
    const auto found = std::find(Schemes.names.begin(), Schemes.names.end(), SchemeName());
    if (found == Schemes.names.end()) {
        Schemes = {{SchemeName()}, 0};
    } else {
        Schemes.selected = static_cast<int>(found - Schemes.names.begin());
    }
}

void TOption::SaveOptions(const DialogValues& values) {
    record_.SetSchemeName(values.schemeName);
    record_.ShowStatusBar = values.showStatusBar;
    record_.MovingCaption = values.movingCaption;
    record_.ConfirmActions = values.confirmActions;
    record_.RunAtStartup = values.runAtStartup;
    record_.ShowOnStart = values.showOnStart;
    record_.SaveInterval = SaveIntervalFromText(values.saveIntervalText);
    WriteOptionFile();
}

}  // namespace orvetto
