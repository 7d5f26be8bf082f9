#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace orvetto {

namespace {

// The designed face first, then faces of about its width, so every caption fits its place.
QString FormFamily() {
    const QStringList installed = QFontDatabase::families();
    for (const char* family :
         {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial"}) {
        if (installed.contains(family)) {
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
