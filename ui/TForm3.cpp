#include "ui/TForm3.h"

namespace orvetto {

TForm3::TForm3() : ChromeWindow("Form3", {275, 240}, "    О программе", 261) {
    setWindowTitle("О программе");
}

}  // namespace orvetto
