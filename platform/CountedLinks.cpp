// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CountedLinks.h"

#include <algorithm>

namespace orvetto {
namespace {

// Matches a bracket expression at the start of pattern against c; on success, pattern moves past
// the closing bracket. A bracket without its end matches only itself.
bool MatchesBracket(std::string_view& pattern, char c) {
    std::size_t i = 1;
    const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) {
        ++i;
    }
    bool matched = false;
    // The first position inside the brackets is remembered because a `]` standing there is an
    // ordinary character: `[]a]` matches `]` or `a`.
    const std::size_t first = i;
    for (; i < pattern.size() && (pattern[i] != ']' || i == first); ++i) {
        // A `-` makes a range only when an end other than `]` follows it, so `[a-]` matches `a` or
        // `-`.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            matched = matched || (pattern[i] <= c && c <= pattern[i + 2]);
            i += 2;
        } else {
            matched = matched || pattern[i] == c;
        }
    }
    // Without a closing bracket only the `[` is consumed, and what follows it is read as ordinary
    // pattern.
    if (i >= pattern.size()) {
        const bool literal = c == '[';
        pattern.remove_prefix(1);
        return literal;
    }
    pattern.remove_prefix(i + 1);
    return matched != negated;
}

}  // namespace

// Both flags are overwritten, the true default of `ppp` included, so an empty list counts no links
// at all. The two keywords may stand anywhere in the list, and neither ends up among the names.
CountedLinks CountedLinks::FromEntries(const std::vector<std::string>& entries) {
    CountedLinks links;
    links.ppp = std::find(entries.begin(), entries.end(), kPppLinks) != entries.end();
    links.metered = std::find(entries.begin(), entries.end(), kMeteredLinks) != entries.end();
    for (const std::string& entry : entries) {
        if (entry != kPppLinks && entry != kMeteredLinks) {
            links.names.push_back(entry);
        }
    }
    return links;
}

bool CountedLinks::NamesLink(std::string_view linkName) const {
    return std::any_of(names.begin(), names.end(), [linkName](const std::string& pattern) {
        return MatchesPattern(pattern, linkName);
    });
}

// Iterative matching with one point to go back to: the last `*` and where its run ended.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // After a mismatch the last `*` takes one character more and the rest of the pattern is tried
    // again from there. With `*b` and "abb", the `b` first matches at index 1, the pattern runs
    // out before the name does, and the retry from index 2 succeeds.
    std::string_view starRest;
    std::size_t starName = std::string_view::npos;
    std::size_t n = 0;
    while (n < name.size()) {
        if (!pattern.empty() && pattern.front() == '*') {
            pattern.remove_prefix(1);
            starRest = pattern;
            starName = n;
            continue;
        }
        // Works on a copy, since MatchesBracket may shorten its argument even when it returns
        // false; the pattern moves on only after a match.
        std::string_view rest = pattern;
        bool step = false;
        if (!rest.empty() && rest.front() == '[') {
            step = MatchesBracket(rest, name[n]);
        } else if (!rest.empty() && (rest.front() == '?' || rest.front() == name[n])) {
            rest.remove_prefix(1);
            step = true;
        }
        if (step) {
            pattern = rest;
            ++n;
        } else if (starName != std::string_view::npos) {
            pattern = starRest;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up here, so what is left of the pattern must match nothing: `ppp*` matches
    // "ppp", `ppp?` does not.
    return std::all_of(pattern.begin(), pattern.end(), [](char c) { return c == '*'; });
}

int CountConnections(int pppLinksUp, int otherLinksUp) {
    // Two PPP links beside three others give 2; three others alone give 1.
    if (pppLinksUp > 0) {
        return pppLinksUp;
    }
    return otherLinksUp > 0 ? 1 : 0;
}

}  // namespace orvetto
