// SPDX-License-Identifier: GPL-3.0-or-later
// The settings as the program reads them at its start: `Option.opt` of any length and content,
// with scheme files of any names and contents beside it.
//
// Input: a flags byte (bit 0: `Option.opt` is there), a fault (see ReadFault), the colours the
// settings dialog shows (20 bytes), `Option.opt` as a block, then scheme files (see
// PutSchemeFiles).

#include <algorithm>
#include <exception>

#include "FuzzTarget.h"
#include "MemoryFileSystem.h"
#include "SchemeFolder.h"
#include "base/IoError.h"
#include "options/TOption.h"

namespace orvetto::fuzz {
namespace {

constexpr std::uint8_t kOptionFileThere = 1 << 0;

// Only a file shorter than its record may fail to load without a failing call.
void CheckFailure(const IoError& error, const MemoryFileSystem& fileSystem) {
    if (fileSystem.Failed()) {
        return;
    }
    FUZZ_REQUIRE(error.ErrorNumber() == kReadBeyondEnd);
    const Bytes* file = fileSystem.Find(error.Path());
    FUZZ_REQUIRE(file != nullptr);
    const bool optionFile = error.Path() == std::string(kFolder) + kOptionFileName;
    FUZZ_REQUIRE(file->size() < (optionFile ? kOptionRecSize : kSchemeRecSize));
}

// The stored settings as read, in a scheme the folder holds, whose colours are the current ones.
void CheckLoaded(const TOption& options, const OptionRecBytes& stored,
                 const MemoryFileSystem& fileSystem) {
    FUZZ_REQUIRE(options.Record().ShowStatusBar == (stored[21] != 0));
    FUZZ_REQUIRE(options.Record().MovingCaption == (stored[22] != 0));
    FUZZ_REQUIRE(options.Record().ConfirmActions == (stored[23] != 0));
    FUZZ_REQUIRE(options.Record().RunAtStartup == (stored[24] != 0));
    FUZZ_REQUIRE(options.Record().ShowOnStart == (stored[25] != 0));
    FUZZ_REQUIRE(options.Record().SaveInterval == stored[26]);
    FUZZ_REQUIRE(options.Record().SchemeNameField[0] <= kSchemeNameLength);

    const SchemeListing& schemes = options.Schemes;
    FUZZ_REQUIRE(schemes.selected >= 0 &&
                 static_cast<std::size_t>(schemes.selected) < schemes.names.size());
    FUZZ_REQUIRE(schemes.names[static_cast<std::size_t>(schemes.selected)] == options.SchemeName());
    const Bytes* scheme = fileSystem.Find(kFolder + options.SchemeName() + kSchemeExtension);
    FUZZ_REQUIRE(scheme != nullptr && scheme->size() >= kSchemeRecSize);
    FUZZ_REQUIRE(options.SchemeColors == DecodeSchemeRec(scheme->data()));
}

}  // namespace
}  // namespace orvetto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvetto;
    using namespace orvetto::fuzz;
    FuzzInput input(data, size);
    const bool optionFileThere = (input.Byte() & kOptionFileThere) != 0;
    const Fault fault = ReadFault(input);
    const TSchemeRec shown = DecodeSchemeRec(input.Fixed<kSchemeRecSize>().data());
    Bytes optionFile = input.Block();

    MemoryFileSystem fileSystem;
    const std::string optionPath = std::string(kFolder) + kOptionFileName;
    if (optionFileThere) {
        fileSystem.Put(optionPath, optionFile);
    }
    PutSchemeFiles(input, fileSystem);

    TOption options(fileSystem, kFolder);
    fileSystem.Arm(fault);
    bool loaded = true;
    try {
        options.LoadOptions(shown);
    } catch (const IoError& error) {
        CheckFailure(error, fileSystem);
        loaded = false;
    } catch (const std::exception&) {
        // The settings file and the scheme failed each in its own way, reported together: one of
        // them can only have failed through a failing call.
        FUZZ_REQUIRE(fileSystem.Failed());
        loaded = false;
    }

    // An existing settings file is only ever read; a missing one is written whole or not at all.
    const Bytes* optionFileAfter = fileSystem.Find(optionPath);
    OptionRecBytes firstStart = EncodeOptionRec(TOptionRec{});
    if (optionFileThere) {
        FUZZ_REQUIRE(optionFileAfter && *optionFileAfter == optionFile);
    } else if (optionFileAfter) {
        FUZZ_REQUIRE(*optionFileAfter == Bytes(firstStart.begin(), firstStart.end()));
    } else {
        FUZZ_REQUIRE(fileSystem.Failed());
    }
    if (loaded) {
        OptionRecBytes stored{};
        std::copy_n(optionFileAfter->begin(), kOptionRecSize, stored.begin());
        CheckLoaded(options, stored, fileSystem);
    }
    return 0;
}
