// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace orvetto {

// The standard boxes the program asks and tells through. Tests put boxes with preset answers
// in place of the real ones, so that nothing waits for a person.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // "Confirm", question icon, Yes and No: true only for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // "Information", information icon, OK.
    virtual void Inform(QWidget* parent, const QString& text) = 0;
    // A plain message: "Orvetto", no icon, OK.
    virtual void Plain(QWidget* parent, const QString& text) = 0;
    // The application's error box: "Orvetto", error icon, OK.
    virtual void Error(QWidget* parent, const QString& text) = 0;
};

MessageBoxes& Boxes();
// Puts other boxes in place (nullptr brings the real ones back).
void UseMessageBoxes(MessageBoxes* boxes);

}  // namespace orvetto
