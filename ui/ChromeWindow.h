// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>

#include "options/SchemeRec.h"

class QLabel;

namespace orvetto {

class ButtonPanel;

// A window that draws its own frame: no system title bar, a thin fixed border, the caption
// strip `Capt` that drags the window, and the close panel `Zakr` at the strip's right end.
class ChromeWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 1;
    static constexpr int kCaptionHeight = 16;

    ChromeWindow(const char* name, QSize clientSize, const QString& caption, int zakrLeft);

    // The area inside the border, where every control of the window lives.
    QWidget* Client() const { return client_; }
    int ClientHeight() const;
    // Another height for the client area, the window's own fixed height following.
    void SetClientHeight(int height);
    QLabel* Caption() const { return caption_; }
    ButtonPanel* CloseButton() const { return closeButton_; }

    // Shows the window modally and returns once it has been hidden or closed. The first time
    // it comes up centred over owner; afterwards where it was last.
    void ShowModal(QWidget* owner = nullptr);

    // The scheme's colours on the window, its caption strip and its close panel.
    void PaintChrome(const TSchemeRec& scheme);

    // Whether the compositor is moving the window after a drag in the drag zone (Wayland, where
    // the program cannot place it): from the drag's first motion until the application is active
    // again or the pointer next moves over the window. The manager holds the pointer and the
    // keyboard meanwhile, which the toolkit reports as the application losing activation.
    bool MovedByWindowManager() const { return movedByWindowManager_; }

signals:
    // A press in the caption strip's drag zone, then a motion with the left button held, has
    // begun to move the window.
    void moveStarted();
    void hidden();

protected:
    // What the close panel does; closes the window unless a window says otherwise.
    virtual void CloseButtonReleased();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* client_;
    QLabel* caption_;
    ButtonPanel* closeButton_;
    bool placed_ = false;
    // A press in the drag zone: where the pointer and the window were, and whether it has moved.
    struct Drag {
        QPoint pressedAt;
        QPoint windowAt;
        bool moved;
    };
    std::optional<Drag> drag_;
    bool movedByWindowManager_ = false;
};

}  // namespace orvetto
