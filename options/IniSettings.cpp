// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/IniSettings.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "options/IniFile.h"

namespace orvetto {
namespace {

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Windows' and the desktops' ways of writing a switch.
std::optional<bool> Switch(const std::string& text) {
    const std::string word = Lowered(text);
    if (word == "true" || word == "1" || word == "yes" || word == "on") {
        return true;
    }
    if (word == "false" || word == "0" || word == "no" || word == "off") {
        return false;
    }
    return std::nullopt;
}

// The value as it stands in the file, cut short where it is too long for a box.
std::string Unreadable(const char* section, const char* key, const std::string& value,
                       const char* taken) {
    constexpr std::size_t kLongestShown = 40;
    const std::string shown =
        value.size() > kLongestShown ? value.substr(0, kLongestShown) + "…" : value;
    return std::string(kIniFileName) + ": значение [" + section + "] " + key + "=" + shown +
           " не прочитано, взято " + taken;
}

void ReadSwitch(const IniDocument& document, const char* section, const char* key, bool& value,
                std::vector<std::string>& unreadable) {
    const std::optional<std::string> text = document.Value(section, key);
    if (!text || text->empty()) {
        return;
    }
    if (const std::optional<bool> read = Switch(*text)) {
        value = *read;
    } else {
        unreadable.push_back(Unreadable(section, key, *text, value ? "true" : "false"));
    }
}

}  // namespace

IniSettings ReadIniSettings(const IniDocument& document, std::vector<std::string>& unreadable) {
    IniSettings settings;
    ReadSwitch(document, "Tray", "ShowRunningTime", settings.showRunningTime, unreadable);
    return settings;
}

}  // namespace orvetto
