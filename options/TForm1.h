#pragma once

#include "ui/ChromeWindow.h"

namespace orvetto {

// The settings dialog.
class TForm1 : public ChromeWindow {
    Q_OBJECT

  public:
    TForm1();
};

}  // namespace orvetto
