// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the program's error box with the text given until it is closed: what the box of that
// text looks like on the display, to hold the program's boxes against.
#include <QApplication>

#include "ui/MessageBoxes.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        return 2;
    }
    orvetto::Boxes().Error(nullptr, QString::fromLocal8Bit(argv[1]));
    return 0;
}
