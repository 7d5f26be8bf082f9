// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme list of the settings dialog from a folder of any file names and contents, with the
// round trips of the settings and scheme records.
//
// Input: a fault (see ReadFault), the stored settings (27 bytes), the colours the settings
// dialog shows (20 bytes), then scheme files (see PutSchemeFiles).

#include <algorithm>
#include <iterator>

#include "FuzzTarget.h"
#include "MemoryFileSystem.h"
#include "SchemeFolder.h"
#include "base/IoError.h"
#include "options/SchemeList.h"

namespace orvetto::fuzz {
namespace {

// Decoding brings the length into 0 to 20 and the flags to 0 or 1, and keeps every other byte.
void CheckRecordRoundTrips(const OptionRecBytes& stored, const TOptionRec& options,
                           const SchemeRecBytes& shown) {
    OptionRecBytes expected = stored;
    expected[0] = std::min<std::uint8_t>(stored[0], kSchemeNameLength);
    std::transform(stored.begin() + 21, stored.begin() + 26, expected.begin() + 21,
                   [](std::uint8_t flag) { return flag != 0 ? 1 : 0; });
    FUZZ_REQUIRE(EncodeOptionRec(options) == expected);
    FUZZ_REQUIRE(EncodeSchemeRec(DecodeSchemeRec(shown.data())) == shown);
}

std::string DefaultSchemePath() {
    return std::string(kFolder) + kDefaultSchemeName + kSchemeExtension;
}

// The default scheme is written whole with the colours shown, or not at all.
void CheckDefaultScheme(const MemoryFileSystem& fileSystem, const SchemeRecBytes& shown) {
    const Bytes* written = fileSystem.Find(DefaultSchemePath());
    FUZZ_REQUIRE(!written || *written == Bytes(shown.begin(), shown.end()));
}

void CheckListing(const SchemeListing& listing, const std::vector<std::string>& loadable,
                  const TOptionRec& before, const TOptionRec& after) {
    FUZZ_REQUIRE(listing.selected >= 0 &&
                 static_cast<std::size_t>(listing.selected) < listing.names.size());
    const std::string& current = listing.names[static_cast<std::size_t>(listing.selected)];
    FUZZ_REQUIRE(after.SchemeName() == current);
    if (loadable.empty()) {
        FUZZ_REQUIRE(listing.names == std::vector<std::string>{kDefaultSchemeName});
        return;
    }
    FUZZ_REQUIRE(listing.names == loadable);
    if (std::find(loadable.begin(), loadable.end(), before.SchemeName()) != loadable.end()) {
        FUZZ_REQUIRE(after.SchemeNameField == before.SchemeNameField);
    } else {
        FUZZ_REQUIRE(listing.selected == 0);
    }
}

}  // namespace
}  // namespace orvetto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvetto;
    using namespace orvetto::fuzz;
    FuzzInput input(data, size);
    const Fault fault = ReadFault(input);
    const auto stored = input.Fixed<kOptionRecSize>();
    const auto shown = input.Fixed<kSchemeRecSize>();
    const TOptionRec before = DecodeOptionRec(stored.data());
    CheckRecordRoundTrips(stored, before, shown);

    MemoryFileSystem fileSystem;
    PutSchemeFiles(input, fileSystem);
    const std::vector<std::string> loadable = LoadableSchemes(fileSystem);
    const std::vector<std::string> pathsBefore = fileSystem.Paths();

    TOptionRec options = before;
    fileSystem.Arm(fault);
    try {
        CheckListing(ListSchemes(fileSystem, kFolder, options, DecodeSchemeRec(shown.data())),
                     loadable, before, options);
    } catch (const IoError&) {
        FUZZ_REQUIRE(fileSystem.Failed());
    }
    if (loadable.empty()) {
        CheckDefaultScheme(fileSystem, shown);
    }

    // Only the default scheme is ever written, and only into a folder without a scheme.
    std::vector<std::string> written;
    const std::vector<std::string> pathsAfter = fileSystem.Paths();
    std::set_difference(pathsAfter.begin(), pathsAfter.end(), pathsBefore.begin(),
                        pathsBefore.end(), std::back_inserter(written));
    const std::string temporary = DefaultSchemePath() + ".tmp";
    for (const std::string& path : written) {
        FUZZ_REQUIRE(loadable.empty() && (path == DefaultSchemePath() ||
                                          (path == temporary && fileSystem.FailsForGood())));
    }
    return 0;
}
