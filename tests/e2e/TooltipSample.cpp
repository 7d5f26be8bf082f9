// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a Qt tooltip reading its argument until it is ended: what a tooltip of that text looks
// like on the display, to hold the program's tooltips against.
#include <QApplication>
#include <QTimer>
#include <QToolTip>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        return 2;
    }
    const QString text = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(0, [&text] { QToolTip::showText(QPoint(100, 100), text); });
    return QApplication::exec();
}
