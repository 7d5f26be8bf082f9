// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures where Qt finds no plugin but its platform, as in the Windows build,
// which has no SVG icon engine: the icon must still draw, from the PNGs, or the tray has nothing
// to show and the window hides with nothing on the screen. Where the plugins are there, the start
// loads none of them: a picture read without its format has every image plugin loaded to be
// asked, and QtSvg with the SVG plugin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLibraryInfo>
#include <QPixmap>

#include "support/CoreFixture.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/TempDir.h"
#include "ui/ProgramIcon.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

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
    for (int size : {16, 22, 24, 32, 44, 48, 64, 128, 256}) {
        const QPixmap drawn = icon.pixmap(size, size);
        ASSERT_EQ(drawn.size(), QSize(size, size)) << size;
        EXPECT_EQ(Picture(drawn), QImage(QStringLiteral(":/icons/%1.png").arg(size))
                                      .convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << size;
    }
}

TEST(ProgramIconWithoutPluginsTest, TheAboutBoxShowsItsPicture) {
    const TForm3 about;
    const auto* image = about.findChild<QLabel*>("Image1");
    ASSERT_NE(image, nullptr);
    const QImage shown = image->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              QImage(QStringLiteral(":/about.bmp")).convertToFormat(QImage::Format_RGB32));
}

// The plugins of Qt's installation found while the test runs, none after it.
class QtPlugins {
public:
    QtPlugins() {
        QCoreApplication::setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
    }
    ~QtPlugins() { QCoreApplication::setLibraryPaths({}); }
    QtPlugins(const QtPlugins&) = delete;
    QtPlugins& operator=(const QtPlugins&) = delete;
};

// The libraries of image plugins, icon engines and QtSvg the process has loaded, one a line.
std::string PictureLibrariesLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    maps.open(QIODevice::ReadOnly);
    QStringList loaded;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/imageformats/") || line.contains("/iconengines/") ||
            line.contains("libQt6Svg")) {
            loaded << QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        }
    }
    loaded.removeDuplicates();
    return loaded.join('\n').toStdString();
}

// The start into the tray, which paints no window: a window painted by the Fusion style has its
// frames and arrows read from the style's own pictures, by their names alone.
TEST(ProgramIconWithoutPluginsTest, TheStartLoadsNoImagePluginAndNoSvg) {
    if (!QFile::exists(QStringLiteral("/proc/self/maps"))) {
        GTEST_SKIP() << "no /proc/self/maps to tell the libraries loaded";
    }
    const QtPlugins plugins;
    test::TempDir dir;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    test::FakeClock clock{test::Day(2026, 12, 18) + test::Hms(10, 0, 0)};
    const std::unique_ptr<AppCore> core =
        test::MakeCore(dir.Dir(), std::make_unique<test::FakeProbe>(), clock);
    TForm2 form(*core);
    form.SetTrayAvailability([] { return true; });
    form.ShowAtStart();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.isVisible());
    EXPECT_EQ(PictureLibrariesLoaded(), "");
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("gif"))
        << "no image plugin of Qt's was there to be loaded";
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
