#pragma once

#include "ui/ChromeWindow.h"

namespace orvetto {

// The About box.
class TForm3 : public ChromeWindow {
    Q_OBJECT

public:
    TForm3();

    void PaintScheme(const TSchemeRec& scheme) { PaintChrome(scheme); }
};

}  // namespace orvetto
