// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QCalendarWidget>
#include <QColor>
#include <QPalette>
#include <QWidget>
#include <cstdint>
#include <initializer_list>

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

// The desktop's own colours for those roles, in every colour group.
inline void KeepDesktopColours(QPalette& palette,
                               std::initializer_list<QPalette::ColorRole> roles) {
    const QPalette desktop = QApplication::palette();
    for (QPalette::ColorRole role : roles) {
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, role, desktop.color(group, role));
        }
    }
}

// A selection in the desktop's highlight colours, as every selection that no scheme names.
inline void PaintDesktopSelection(QWidget* widget) {
    QPalette palette = widget->palette();
    KeepDesktopColours(palette, {QPalette::Highlight, QPalette::HighlightedText});
    widget->setPalette(palette);
}

// A whole palette from a window colour and a text colour: the faces, fields and bevel shades
// that no scheme names are shades of the window colour, so that the text stands out on every
// part of a window whatever the desktop's palette (a dark one included). The selection keeps
// the desktop's highlight colours.
inline QPalette PaletteFrom(QColor window, QColor text) {
    const bool darkWindow = window.lightnessF() < 0.5;
    const QColor field = darkWindow ? window.darker(130) : window.lighter(112);
    QPalette palette(text, window, window.lighter(150), window.darker(200), window.darker(140),
                     text, darkWindow ? Qt::white : Qt::black, field, window);
    palette.setColor(QPalette::Midlight, window.lighter(125));
    palette.setColor(QPalette::Shadow, window.darker(300));
    palette.setColor(QPalette::AlternateBase, window.darker(108));
    palette.setColor(QPalette::ToolTipBase, field);
    palette.setColor(QPalette::ToolTipText, text);
    QColor faded = text;
    faded.setAlphaF(0.5);
    palette.setColor(QPalette::PlaceholderText, faded);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, window.darker(160));
    }
    KeepDesktopColours(palette, {QPalette::Highlight, QPalette::HighlightedText, QPalette::Link,
                                 QPalette::LinkVisited});
    return palette;
}

inline QPalette SchemePalette(const TSchemeRec& scheme) {
    return PaletteFrom(ColourOf(scheme.WindowColor), ColourOf(scheme.TextColor));
}

// The date picker's drop-down calendar keeps colours of its own, whatever the scheme and the
// desktop: dark brown text on the month's light ground under a tan title, the neighbouring
// months' days in red.
inline void PaintCalendar(QCalendarWidget* calendar) {
    const QColor text(101, 80, 58), month(226, 207, 188), title(189, 160, 130);
    QPalette palette = PaletteFrom(month, text);
    palette.setColor(QPalette::Base, month);
    palette.setColor(QPalette::AlternateBase, title);
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
    calendar->setPalette(palette);
    if (QWidget* bar = calendar->findChild<QWidget*>("qt_calendar_navigationbar")) {
        QPalette barPalette = PaletteFrom(title, text);
        barPalette.setColor(QPalette::Highlight, title);
        barPalette.setColor(QPalette::HighlightedText, text);
        bar->setPalette(barPalette);
        for (QWidget* part : bar->findChildren<QWidget*>()) {
            part->setPalette(barPalette);
        }
    }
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
