// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace orvetto {

namespace {

// The designed face first, then faces of about its width, so every caption fits its place.
// Each is asked for by name, which costs far less at start than listing every installed face.
QString FormFamily() {
    for (const char* family :
         {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial"}) {
        QFont font(family);
        if (QFontInfo(font).family() == family) {
            return family;
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

QFont FormFont(int pixelHeight, bool bold) {
    static const QString family = FormFamily();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace orvetto
