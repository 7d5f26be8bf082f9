// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's hicolor PNGs from its SVG: icon_pngs SVG FOLDER writes
// FOLDER/NxN/apps/orvetto.png for every size the desktops ask for (resources/icons/hicolor).
// Needs Qt's SVG icon engine (libqt6svg6).

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pngs SVG FOLDER\n");
        return 2;
    }
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        QImage image = icon.pixmap(size, size).toImage();
        if (image.size() != QSize(size, size) || !QDir().mkpath(folder) ||
            !image.save(folder + QStringLiteral("/orvetto.png"))) {
            std::fprintf(stderr, "icon_pngs: cannot draw or write the %d px icon\n", size);
            return 1;
        }
    }
    return 0;
}
