// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program in the tray does, to measure the real program's start, memory
// and wakeups against: a window of the main window's size, shown and hidden again once it has
// been painted, as the main window does at start, and an icon in the tray.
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
