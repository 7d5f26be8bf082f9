// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program in the tray does, to measure the real program's start, memory
// and wakeups against: a window of the main window's size, shown and hidden again once it has
// been painted, and an icon in the tray. The main window, which starts hidden, is not shown at all
// at a start into the tray; the baseline keeps its window, so that its figures stay comparable.
#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintHides final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (!painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, &QWidget::hide);
        }
    }

private:
    bool painted_ = false;
};

QIcon PlainIcon() {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkYellow);
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FirstPaintHides window;
    window.setFixedSize(269, 374);
    window.setWindowTitle("Tray baseline");
    QSystemTrayIcon trayIcon(PlainIcon());
    trayIcon.setToolTip("Tray baseline");
    trayIcon.show();
    window.show();
    return QApplication::exec();
}
