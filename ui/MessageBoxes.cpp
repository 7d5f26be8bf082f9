// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageBoxes.h"

#include <QMessageBox>

namespace orvetto {
namespace {

// Shows modal Qt message boxes behind an interface that can be replaced. The methods of
// StandardBoxes differ in icon, caption and buttons and share Run, whose result is the button
// chosen; Boxes hands out whichever set UseMessageBoxes put in place last.
int Run(QMessageBox::Icon icon, const QString& caption, const QString& text,
        QMessageBox::StandardButtons buttons, QWidget* parent) {
    QMessageBox box(icon, caption, text, buttons, parent);
    // Modal to its window only, so that the tray icon keeps answering while the box is open.
    if (parent != nullptr) {
        box.setWindowModality(Qt::WindowModal);
    }
    return box.exec();
}

class StandardBoxes final : public MessageBoxes {
public:
    bool Confirm(QWidget* parent, const QString& text) override {
        // Closing the box with Escape is not Yes either, so it counts as a refusal.
        return Run(QMessageBox::Question, "Confirm", text, QMessageBox::Yes | QMessageBox::No,
                   parent) == QMessageBox::Yes;
    }
    void Inform(QWidget* parent, const QString& text) override {
        Run(QMessageBox::Information, "Information", text, QMessageBox::Ok, parent);
    }
    void Plain(QWidget* parent, const QString& text) override {
        Run(QMessageBox::NoIcon, "Orvetto", text, QMessageBox::Ok, parent);
    }
    void Error(QWidget* parent, const QString& text) override {
        Run(QMessageBox::Critical, "Orvetto", text, QMessageBox::Ok, parent);
    }
};

StandardBoxes standardBoxes;
MessageBoxes* current = &standardBoxes;

}  // namespace

MessageBoxes& Boxes() {
    return *current;
}

// The pointer is kept without ownership: the boxes must live until others replace them.
void UseMessageBoxes(MessageBoxes* boxes) {
    current = boxes != nullptr ? boxes : &standardBoxes;
}

}  // namespace orvetto
