// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <set>

#include "ui/Pictures.h"

namespace orvetto {
namespace {

// The sides of the PNGs in the resources, smallest first.
constexpr std::array kPictureSizes{16, 22, 24, 32, 44, 48, 64, 128, 256};

// Reads the smallest PNG at least as large as the size asked for, the largest for a larger size,
// and keeps what it has read: a start reads only the few sizes of the tray and the window
// manager, not the large ones that only a desktop's launcher would ask for. It tells no sizes of
// its own, so that a window system asks for those it uses, as of an icon drawn from an SVG.
class ProgramIconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Read(size);
        return read_.pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(
            rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
    }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    void Read(QSize size) {
        const int side = std::max(size.width(), size.height());
        const auto* fitting = std::find_if(kPictureSizes.begin(), kPictureSizes.end(),
                                           [side](int picture) { return picture >= side; });
        const int picture = fitting == kPictureSizes.end() ? kPictureSizes.back() : *fitting;
        if (readSizes_.insert(picture).second) {
            read_.addPixmap(ResourcePicture(QStringLiteral(":/icons/%1.png").arg(picture), "PNG"));
        }
    }

    QIcon read_;
    std::set<int> readSizes_;
};

}  // namespace

QIcon ProgramIcon() {
    return QIcon(new ProgramIconEngine);
}

}  // namespace orvetto
