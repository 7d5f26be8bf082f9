// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/IniSettings.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "options/IniFile.h"
#include "options/IniValues.h"

namespace orvetto {
namespace {

// Ties the sections of an INI document to the fields of settings structs through tables of keys.
// Each table row joins a name with a reader and a writer for one field, so ReadSection and
// WriteSection share the same names and forms. Reading starts from default settings and changes a
// field only when its parser accepts the text; a refused value is reported together with what
// stays in the field. Writing passes each row's text to IniDocument::Set.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Windows' and the desktops' ways of writing a switch.
std::optional<bool> Switch(std::string_view text) {
    const std::string word = Lowered(std::string(text));
    if (word == "true" || word == "1" || word == "yes" || word == "on") {
        return true;
    }
    if (word == "false" || word == "0" || word == "no" || word == "off") {
        return false;
    }
    return std::nullopt;
}

// The value as it stands in the file, cut short where it is too long for a box, and the value
// kept instead.
std::string Unreadable(const char* section, const char* key, const std::string& value,
                       const std::string& taken) {
    constexpr std::size_t kLongestShown = 40;
    const std::string shown =
        value.size() > kLongestShown ? value.substr(0, kLongestShown) + "…" : value;
    // ShowRunningTime=maybe gives "Orvetto.ini: значение [Tray] ShowRunningTime=maybe не
    // прочитано, взято true". An empty taken stands for a field that holds nothing, which needs
    // the other wording.
    return std::string(kIniFileName) + ": значение [" + section + "] " + key + "=" + shown +
           (taken.empty() ? " не прочитано, оставлено пустым" : " не прочитано, взято " + taken);
}

// One key of a section: reading its value into the settings (false when it cannot be read,
// the settings then unchanged) and the value's text as the file holds it.
template <typename Settings>
struct IniKey {
    const char* name;
    std::function<bool(Settings&, std::string_view)> read;
    std::function<std::string(const Settings&)> text;
};

// Builds a table row from a member pointer, a parser that returns an optional and a formatter. The
// field is assigned only when the parser gave a value, which is what keeps the default on a
// refusal. The std::string around the formatter's result lets a formatter return a plain literal,
// as the one in TrayKeys does.
template <typename Settings, typename Field, typename Parse, typename Text>
IniKey<Settings> Key(const char* name, Field Settings::*field, Parse parse, Text text) {
    return {name,
            [field, parse](Settings& settings, std::string_view value) {
                auto parsed = parse(value);
                if (parsed) {
                    settings.*field = *parsed;
                }
                return parsed.has_value();
            },
            [field, text](const Settings& settings) { return std::string(text(settings.*field)); }};
}

// A missing or empty value leaves the default.
template <typename Settings>
void ReadSection(const IniDocument& document, const char* section,
                 const std::vector<IniKey<Settings>>& keys, Settings& settings,
                 std::vector<std::string>& unreadable) {
    for (const IniKey<Settings>& key : keys) {
        const std::optional<std::string> value = document.Value(section, key.name);
        // An empty value is passed over without a report, because OrEmpty writes exactly that for
        // a field that holds none.
        if (value && !value->empty() && !key.read(settings, *value)) {
            // The failed read left the field alone, so key.text gives the value that stays in
            // force.
            unreadable.push_back(Unreadable(section, key.name, *value, key.text(settings)));
        }
    }
}

// Every key of the table is set, also those that equal their defaults. Keys new to the section
// land in the table's order, since Set puts each one after the last setting there.
template <typename Settings>
void WriteSection(IniDocument& document, const char* section,
                  const std::vector<IniKey<Settings>>& keys, const Settings& settings) {
    for (const IniKey<Settings>& key : keys) {
        document.Set(section, key.name, key.text(settings));
    }
}

// Makes a parser for whole numbers with both bounds included. The range is checked on the 64-bit
// value before the cast, so the bounds must fit Number. With Between<int>(1, 31) the text "31" is
// taken and "32" gives none.
template <typename Number>
auto Between(std::int64_t least, std::int64_t most) {
    return [least, most](std::string_view text) -> std::optional<Number> {
        if (std::optional<std::int64_t> value = ParseWholeNumber(text, least, most)) {
            return static_cast<Number>(*value);
        }
        return std::nullopt;
    };
}

std::string Decimal(std::int64_t value) {
    return std::to_string(value);
}

// The text of a value that may be none: empty then.
template <typename Value, typename Text>
auto OrEmpty(Text text) {
    return [text](const std::optional<Value>& value) { return value ? text(*value) : ""; };
}

// "0:00" parses to 0 seconds and is refused here, so an allowance that is present is above zero. A
// sign is refused too, as ParseHours is told to take none.
std::optional<std::int64_t> Allowance(std::string_view text) {
    std::optional<std::int64_t> seconds = ParseHours(text, false);
    return seconds && *seconds > 0 ? seconds : std::nullopt;
}

// Unlike an allowance, a correction may be negative or zero: "-0:10" gives -600.
std::optional<std::int64_t> Correction(std::string_view text) {
    return ParseHours(text, true);
}

// ParseMoney accepts a sign, so negative amounts have to be turned away here: "-3" is refused,
// while "0" is a valid price.
std::optional<Micros> Price(std::string_view text) {
    std::optional<Micros> amount = ParseMoney(text);
    return amount && *amount >= 0 ? amount : std::nullopt;
}

// Never refuses a text; the optional is there only to fit the parser form that Key expects.
std::optional<std::string> AnyText(std::string_view text) {
    return std::string(text);
}

std::string SameText(const std::string& text) {
    return text;
}

// The bounds are tested before the cast, so a "3" in the file is reported as unreadable and does
// not become a level of that number.
std::optional<AllowanceLevel> Level(std::string_view text) {
    if (std::optional<std::int64_t> level = ParseWholeNumber(text, 0, 2)) {
        return static_cast<AllowanceLevel>(*level);
    }
    return std::nullopt;
}

std::string LevelText(AllowanceLevel level) {
    return std::to_string(static_cast<int>(level));
}

// A list of entries, at least one: a value of blanks and commas alone cannot be what was meant.
std::optional<std::vector<std::string>> LinkEntries(std::string_view text) {
    // For ", ," ParseList succeeds with no entries; turning that into none makes ReadSection
    // report it and keep the default list.
    std::optional<std::vector<std::string>> entries = ParseList(text);
    return entries && !entries->empty() ? entries : std::nullopt;
}

// The comma goes before each entry once there is text: "ppp" and "eth0" become "ppp,eth0", which
// ParseList splits into the same two entries.
std::string LinkEntriesText(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) {
        text += (text.empty() ? "" : ",") + entry;
    }
    return text;
}

std::vector<IniKey<IniSettings>> LinkKeys() {
    return {Key("Count", &IniSettings::countedLinks, LinkEntries, LinkEntriesText)};
}

std::vector<IniKey<IniSettings>> TrayKeys() {
    return {Key("ShowRunningTime", &IniSettings::showRunningTime, Switch,
                [](bool on) { return on ? "true" : "false"; })};
}

// The order of the rows is the order in which WritePlanSettings adds missing keys. A change to a
// parser here needs the matching change to the formatter beside it, or written values no longer
// read back.
std::vector<IniKey<PlanSettings>> PlanKeys() {
    const auto money = OrEmpty<Micros>(ExactMoneyText);
    return {
        Key("StartDay", &PlanSettings::startDay, Between<int>(1, 31), Decimal),
        Key("Allowance", &PlanSettings::allowanceSeconds, Allowance,
            OrEmpty<std::int64_t>(AllowanceText)),
        Key("WarnPercent", &PlanSettings::warnPercent, Between<int>(1, 99), Decimal),
        Key("Correction", &PlanSettings::correctionSeconds, Correction, SignedHoursText),
        Key("UnitSeconds", &PlanSettings::unitSeconds,
            Between<std::int64_t>(1, kLongestUnitSeconds), Decimal),
        Key("PricePerUnit", &PlanSettings::pricePerUnit, Price, money),
        Key("PricePerSession", &PlanSettings::pricePerSession, Price, money),
        Key("MinimumPerSession", &PlanSettings::minimumPerSession, Price, money),
        Key("Currency", &PlanSettings::currency, AnyText, SameText),
    };
}

std::vector<IniKey<WarningState>> StateKeys() {
    return {
        Key("WarnedPeriod", &WarningState::periodFirstDay, ParseDayText,
            OrEmpty<std::int64_t>(IsoDayText)),
        Key("WarnedLevel", &WarningState::told, Level, LevelText),
    };
}

}  // namespace

IniSettings ReadIniSettings(const IniDocument& document, std::vector<std::string>& unreadable) {
    // Each section fills its own part: [Tray] and [Links] the struct itself, [Plan] and [State]
    // its members plan and warnings. The order of the calls is also the order of the reports in
    // unreadable.
    IniSettings settings;
    ReadSection(document, "Tray", TrayKeys(), settings, unreadable);
    ReadSection(document, "Links", LinkKeys(), settings, unreadable);
    ReadSection(document, "Plan", PlanKeys(), settings.plan, unreadable);
    ReadSection(document, "State", StateKeys(), settings.warnings, unreadable);
    return settings;
}

// An optional field without a value is written as an empty one, for example "Allowance=", so that
// a value set earlier does not stay in the file.
void WritePlanSettings(IniDocument& document, const PlanSettings& plan) {
    WriteSection(document, "Plan", PlanKeys(), plan);
}

void WriteCountedLinks(IniDocument& document, const std::vector<std::string>& entries) {
    // The temporary is needed only because the rows of LinkKeys work on IniSettings. Its other
    // fields are not written, as that table has no rows for them. An empty list is written as
    // "Count=", which reads back as the default "ppp".
    IniSettings settings;
    settings.countedLinks = entries;
    WriteSection(document, "Links", LinkKeys(), settings);
}

void WriteWarningState(IniDocument& document, const WarningState& state) {
    WriteSection(document, "State", StateKeys(), state);
}

}  // namespace orvetto
