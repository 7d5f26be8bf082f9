/*
 * Constructs the settings dialog on ChromeWindow and sets its window title.
 */
#include "options/TForm1.h"

namespace orvetto {

TForm1::TForm1() : ChromeWindow("Form1", {317, 283}, "   Настройки", 304) {
    setWindowTitle("Настройки");
}

}  // namespace orvetto
