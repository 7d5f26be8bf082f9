// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon where Qt finds no plugin but its platform, as in the Windows build, which
// has no SVG icon engine: the icon must still draw, from the PNGs, or the tray has nothing to
// show and the window hides with nothing on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>

#include "ui/ProgramIcon.h"

namespace orvetto {
namespace {

// Premultiplied, as a pixmap keeps its pixels: taking the alpha out again rounds differently on
// different processors (Qt picks an SSE4, AVX2 or AVX-512 path).
QImage Picture(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(ProgramIconWithoutPluginsTest, DrawnFromThePngsAtEverySize) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/orvetto.svg")));
    ASSERT_TRUE(QIcon(QStringLiteral(":/orvetto.svg")).pixmap(16, 16).isNull())
        << "an SVG icon engine was found: the test would not show the fallback";
    const QIcon icon = ProgramIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QPixmap drawn = icon.pixmap(size, size);
        ASSERT_EQ(drawn.size(), QSize(size, size)) << size;
        EXPECT_EQ(Picture(drawn), QImage(QStringLiteral(":/icons/%1.png").arg(size))
                                      .convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << size;
    }
}

}  // namespace
}  // namespace orvetto

// The icons live in the windows' library, whose resources are not registered by themselves.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

int main(int argc, char* argv[]) {
    InitResources();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv(
        "QT_QPA_PLATFORM_PLUGIN_PATH",
        (QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")).toUtf8());
    QCoreApplication::setLibraryPaths({});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
