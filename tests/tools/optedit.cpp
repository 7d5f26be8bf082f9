// SPDX-License-Identifier: GPL-3.0-or-later
// optedit: shows and changes the settings of an Option.opt or the colours of a .color scheme
// file, field by field, through the program's own records:
//
//   optedit show FILE               prints the fields, one NAME=VALUE a line
//   optedit set FILE NAME=VALUE...  changes those fields and writes the file again
//
// The file's name tells which record it holds: a name ending in .color holds a scheme, any other
// name the settings. set on a missing file starts from the settings of a first start, or a black
// scheme. Flags are 0 or 1, SaveInterval 0 to 255 (as stored, not brought into range), colours
// any number C++ reads with base 0, such as 0x003A5065. Exits 1 when the file cannot be read,
// is shorter than its record or cannot be written, 2 on a wrong command line.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "options/OptionRec.h"
#include "options/SchemeRec.h"

namespace {

using namespace orvetto;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
}

template <std::size_t Size>
void WriteFile(const std::string& path, const std::array<std::uint8_t, Size>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    out.flush();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

unsigned long Number(const std::string& name, const std::string& text, unsigned long highest) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || value > highest || text[0] == '-') {
        throw UsageError(name + " takes a number from 0 to " + std::to_string(highest) +
                         ", not \"" + text + '"');
    }
    return value;
}

bool Flag(const std::string& name, const std::string& text) {
    return Number(name, text, 1) == 1;
}

// A field of a record: how it is shown and how it is set.
template <typename Record>
struct Field {
    const char* name;
    std::function<std::string(const Record&)> show;
    std::function<void(Record&, const std::string&)> set;
};

template <typename Record>
Field<Record> FlagField(const char* name, bool Record::*member) {
    return {name, [member](const Record& r) { return std::string(r.*member ? "1" : "0"); },
            [name, member](Record& r, const std::string& text) { r.*member = Flag(name, text); }};
}

std::vector<Field<TOptionRec>> OptionFields() {
    return {
        {"SchemeName", [](const TOptionRec& r) { return r.SchemeName(); },
         [](TOptionRec& r, const std::string& text) { r.SetSchemeName(text); }},
        FlagField("ShowStatusBar", &TOptionRec::ShowStatusBar),
        FlagField("MovingCaption", &TOptionRec::MovingCaption),
        FlagField("ConfirmActions", &TOptionRec::ConfirmActions),
        FlagField("RunAtStartup", &TOptionRec::RunAtStartup),
        FlagField("ShowOnStart", &TOptionRec::ShowOnStart),
        {"SaveInterval", [](const TOptionRec& r) { return std::to_string(r.SaveInterval); },
         [](TOptionRec& r, const std::string& text) {
             r.SaveInterval = static_cast<std::uint8_t>(Number("SaveInterval", text, 255));
         }},
    };
}

Field<TSchemeRec> ColourField(const char* name, std::uint32_t TSchemeRec::*member) {
    return {name,
            [member](const TSchemeRec& r) {
                char text[16];
                std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(r.*member));
                return std::string(text);
            },
            [name, member](TSchemeRec& r, const std::string& text) {
                r.*member = static_cast<std::uint32_t>(Number(name, text, 0xFFFFFFFFu));
            }};
}

std::vector<Field<TSchemeRec>> SchemeFields() {
    return {
        ColourField("CaptionTextColor", &TSchemeRec::CaptionTextColor),
        ColourField("TextColor", &TSchemeRec::TextColor),
        ColourField("WindowColor", &TSchemeRec::WindowColor),
        ColourField("PanelColor", &TSchemeRec::PanelColor),
        ColourField("AccentColor", &TSchemeRec::AccentColor),
    };
}

// How a record is read from and written to its file.
template <typename Record, std::size_t Size>
struct Format {
    std::vector<Field<Record>> fields;
    std::array<std::uint8_t, Size> (*encode)(const Record&);
    Record (*decode)(const std::uint8_t*);
};

template <typename Record, std::size_t Size>
int Run(const Format<Record, Size>& format, const std::string& command, const std::string& path,
        const std::vector<std::string>& assignments) {
    Record record{};
    std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
    if (bytes && bytes->size() < Size) {
        std::fprintf(stderr, "optedit: %s holds %zu bytes, fewer than a record of %zu\n",
                     path.c_str(), bytes->size(), Size);
        return 1;
    }
    if (bytes) {
        record = format.decode(bytes->data());
    } else if (command == "show") {
        std::fprintf(stderr, "optedit: cannot read %s\n", path.c_str());
        return 1;
    }
    if (command == "show") {
        for (const Field<Record>& field : format.fields) {
            std::printf("%s=%s\n", field.name, field.show(record).c_str());
        }
        return 0;
    }
    for (const std::string& assignment : assignments) {
        const std::size_t equals = assignment.find('=');
        const std::string name = assignment.substr(0, equals);
        const Field<Record>* found = nullptr;
        for (const Field<Record>& field : format.fields) {
            found = name == field.name ? &field : found;
        }
        if (equals == std::string::npos || found == nullptr) {
            throw UsageError("no field " + name + " to set");
        }
        found->set(record, assignment.substr(equals + 1));
    }
    WriteFile(path, format.encode(record));
    return 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool valid =
        (args.size() == 2 && args[0] == "show") || (args.size() >= 2 && args[0] == "set");
    if (!valid) {
        std::fprintf(stderr, "usage: optedit show FILE | optedit set FILE NAME=VALUE...\n");
        return 2;
    }
    const std::vector<std::string> assignments(args.begin() + 2, args.end());
    try {
        if (EndsWith(args[1], ".color")) {
            return Run(Format<TSchemeRec, kSchemeRecSize>{SchemeFields(), EncodeSchemeRec,
                                                          DecodeSchemeRec},
                       args[0], args[1], assignments);
        }
        return Run(
            Format<TOptionRec, kOptionRecSize>{OptionFields(), EncodeOptionRec, DecodeOptionRec},
            args[0], args[1], assignments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "optedit: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "optedit: %s\n", error.what());
        return 1;
    }
}
