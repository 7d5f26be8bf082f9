// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "ui/ProgramIcon.h"

namespace orvetto {
namespace {

// How far two pictures of the same size differ, as the mean of their channels' differences.
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                   std::abs(p.blue() - q.blue()) + std::abs(p.alpha() - q.alpha());
        }
    }
    return sum / (a.width() * a.height() * 4.0);
}

// Every size the trays and the windows ask for is drawn at that size, and a tray icon at twice
// the scale is drawn afresh from the SVG, not the 22 px picture blown up into blocks.
TEST(ProgramIconTest, DrawnSharpAtEverySizeAndScale) {
    const QIcon icon = ProgramIcon();
    for (int size : {16, 22, 24, 32, 44, 48, 64, 128, 256}) {
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
    }
    const QImage twice =
        icon.pixmap(QSize(22, 22), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(twice.size(), QSize(44, 44));
    const QImage blocky = icon.pixmap(22, 22)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32)
                              .scaled(44, 44, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage fromSvg =
        QIcon(":/orvetto.svg").pixmap(44, 44).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(fromSvg.size(), QSize(44, 44)) << "no SVG icon engine (libqt6svg6)";
    EXPECT_LT(MeanDifference(twice, fromSvg), 1.0);
    EXPECT_GT(MeanDifference(blocky, fromSvg), 4.0);
}

}  // namespace
}  // namespace orvetto
