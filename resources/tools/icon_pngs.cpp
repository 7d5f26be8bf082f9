// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's hicolor PNGs from its SVG: icon_pngs SVG FOLDER writes
// FOLDER/NxN/apps/orvetto.png for every size the desktops ask for, and FOLDER/22x22@2 for a tray
// at twice the scale (resources/icons/hicolor). The program's icon is read from them, so that it
// needs no SVG engine. Needs Qt's SVG icon engine (libqt6svg6).

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <cstdio>

namespace {

struct Picture {
    const char* folder;
    int pixels;
};

constexpr Picture kPictures[] = {{"16x16", 16}, {"22x22", 22},    {"22x22@2", 44},
                                 {"24x24", 24}, {"32x32", 32},    {"48x48", 48},
                                 {"64x64", 64}, {"128x128", 128}, {"256x256", 256}};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pngs SVG FOLDER\n");
        return 2;
    }
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    for (const Picture& picture : kPictures) {
        const QString folder =
            QStringLiteral("%1/%2/apps")
                .arg(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(picture.folder));
        const int size = picture.pixels;
        QImage image = icon.pixmap(size, size).toImage();
        if (image.size() != QSize(size, size) || !QDir().mkpath(folder) ||
            !image.save(folder + QStringLiteral("/orvetto.png"))) {
            std::fprintf(stderr, "icon_pngs: cannot draw or write the %d px icon\n", size);
            return 1;
        }
    }
    return 0;
}
