// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

#include "ui/Bevel.h"

namespace orvetto {

// A panel with a caption whose outer bevel shows its state: flat at rest, raised under the
// pointer, lowered while pressed or open.
class BevelPanel : public QLabel {
    Q_OBJECT

public:
    BevelPanel(const QString& caption, QWidget* parent, const char* name);

    Bevel BevelState() const { return bevel_; }
    void SetBevel(Bevel bevel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel bevel_ = Bevel::Flat;
};

// A button made of a panel: it rests raised, lowers on a left press and acts on the left
// release, also when the pointer has left it meanwhile (the press holds the mouse). Other
// buttons do nothing.
class ButtonPanel : public BevelPanel {
    Q_OBJECT

public:
    ButtonPanel(const QString& caption, QWidget* parent, const char* name);

signals:
    void pressed();
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A panel of the menu bar: any mouse button presses and releases it, and the pointer moving over
// it is reported, so the menu bar can highlight it.
class MenuPanelWidget : public BevelPanel {
    Q_OBJECT

public:
    MenuPanelWidget(const QString& caption, QWidget* parent, const char* name);

signals:
    void pressed();
    void released();
    void moved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace orvetto
