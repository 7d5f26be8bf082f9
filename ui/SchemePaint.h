#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <cstdint>

#include "options/SchemeRec.h"

namespace orvetto {

inline QColor ColourOf(std::uint32_t colour) {
    Rgb rgb = RgbOf(colour);
    return {rgb.red, rgb.green, rgb.blue};
}

// Sets one colour role of a widget; its children without colours of their own follow it.
inline void Paint(QWidget* widget, QPalette::ColorRole role, std::uint32_t colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, ColourOf(colour));
    widget->setPalette(palette);
}

inline void PaintBackground(QWidget* widget, std::uint32_t colour) {
    Paint(widget, QPalette::Window, colour);
}

inline void PaintText(QWidget* widget, std::uint32_t colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, ColourOf(colour));
    }
    widget->setPalette(palette);
}

}  // namespace orvetto
