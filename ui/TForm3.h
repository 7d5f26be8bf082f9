#pragma once

#include <QLabel>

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
class TForm3 : public ChromeWindow {
    Q_OBJECT

public:
    TForm3();

    void PaintScheme(const TSchemeRec& scheme) { PaintChrome(scheme); }

private:
    void BuildControls();
};

}  // namespace orvetto
