// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Fonts.h"

#include <QStringList>

namespace orvetto {

namespace {

// The designed face first, then faces of about its width, so every caption fits its place. The
// first installed one is taken when a text is first measured or drawn, not when the font is made:
// a start into the tray loads no font.
const QStringList& FormFamilies() {
    static const QStringList families{QStringLiteral("MS Sans Serif"),
                                      QStringLiteral("Microsoft Sans Serif"),
                                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")};
    return families;
}

}  // namespace

QFont FormFont(int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies(FormFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace orvetto
