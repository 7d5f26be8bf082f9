// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include "core/SettingsView.h"
#include "ui/ChromeWindow.h"

namespace orvetto {

// A label that acts on a click with the left button, shown as a link.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& text, QWidget* parent, const char* name);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The About box: the product and its version, a picture, the authors, and links to the home
// page and to the authors' e-mail.
class TForm3 : public ChromeWindow, public SettingsView {
    Q_OBJECT

public:
    // The links lead to the home page and the contact address set for the build, or to those
    // given.
    TForm3();
    TForm3(const QString& homePage, const QString& contactEmail);

    void PaintScheme(const TSchemeRec& scheme) { PaintChrome(scheme); }
    void ShowSettings(const TOption& options) override { PaintScheme(options.SchemeColors); }

private:
    void BuildControls(const QString& homePage, const QString& contactEmail);
};

}  // namespace orvetto
