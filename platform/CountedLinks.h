// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvetto {

// The entries of [Links] Count that are not interface names.
inline constexpr const char* kPppLinks = "ppp";
inline constexpr const char* kMeteredLinks = "metered";

// Which links count as a connection: the PPP links (the default alone), the links the system
// calls metered, and links by name, each name a shell pattern (`*`, `?`, `[...]`).
struct CountedLinks {
    bool ppp = true;
    bool metered = false;
    std::vector<std::string> names;

    // From [Links] Count's entries as IniSettings reads them.
    static CountedLinks FromEntries(const std::vector<std::string>& entries);
    // Whether a link of this name is counted by name.
    bool NamesLink(std::string_view linkName) const;
    // PPP links alone, as the program counts without Orvetto.ini.
    bool PppOnly() const { return ppp && !metered && names.empty(); }

    friend bool operator==(const CountedLinks&, const CountedLinks&) = default;
};

// Whether a shell pattern (`*` any run, `?` any one character, `[abc]`, `[a-z]`, `[!a]`)
// matches the whole of a name.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The connections counted from the counted links that are up: PPP links count one each, as
// without Orvetto.ini; the other counted links together are at most one connection, and none
// beside a PPP link, which runs over them (a PPP VPN over a mobile link is one paid
// connection). Exactly one means connected.
int CountConnections(int pppLinksUp, int otherLinksUp);

}  // namespace orvetto
