#pragma once

#include <cstdint>
#include <string>

namespace orvetto {

// The settings the user edits, with the values of a first start.
struct TOptionRec {
    std::string SchemeName = "Кирпич";
    bool ShowStatusBar = true;
    bool MovingCaption = true;
    bool ConfirmActions = true;
    bool RunAtStartup = true;
    bool ShowOnStart = false;
    std::uint8_t SaveInterval = 1;
};

// The program's one settings object.
class TOption : public TOptionRec {};

}  // namespace orvetto
