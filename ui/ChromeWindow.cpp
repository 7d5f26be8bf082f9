// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ChromeWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <functional>

#include "ui/BevelPanel.h"
#include "ui/DragZone.h"
#include "ui/Fonts.h"
#include "ui/SchemePaint.h"

namespace orvetto {
namespace {

// Tells when the pointer moves over a window again, which it does only once the window manager
// has let go of it.
class PointerBack final : public QObject {
public:
    PointerBack(QWidget* window, std::function<void()> back)
        : QObject(window), window_(window), back_(std::move(back)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            back_();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> back_;
};

}  // namespace

ChromeWindow::ChromeWindow(const char* name, QSize clientSize, const QString& caption, int zakrLeft)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(name);
    setFont(FormFont(11));
    setFixedSize(clientSize + QSize(2 * kBorder, 2 * kBorder));
    client_ = new QWidget(this);
    client_->setObjectName("Client");
    client_->setGeometry(QRect(QPoint(kBorder, kBorder), clientSize));

    caption_ = new QLabel(caption, client_);
    caption_->setObjectName("Capt");
    caption_->setGeometry(0, 0, clientSize.width(), kCaptionHeight);
    caption_->setFont(FormFont(13));
    caption_->setAutoFillBackground(true);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);

    closeButton_ = new ButtonPanel("x", client_, "Zakr");
    closeButton_->setGeometry(zakrLeft, 2, 12, 12);
    closeButton_->setFont(FormFont(13));
    connect(closeButton_, &ButtonPanel::released, this, [this] { CloseButtonReleased(); });
    setAutoFillBackground(true);
    PaintChrome(kBrickScheme);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    movedByWindowManager_ = false;
                }
            });
    qApp->installEventFilter(new PointerBack(this, [this] { movedByWindowManager_ = false; }));
}

int ChromeWindow::ClientHeight() const {
    return client_->height();
}

void ChromeWindow::SetClientHeight(int height) {
    client_->resize(client_->width(), height);
    setFixedSize(client_->width() + 2 * kBorder, height + 2 * kBorder);
}

void ChromeWindow::PaintChrome(const TSchemeRec& scheme) {
    setPalette(SchemePalette(scheme));
    PaintBackground(this, scheme.WindowColor);
    PaintText(this, scheme.TextColor);
    PaintBackground(caption_, scheme.TextColor);
    PaintText(caption_, scheme.CaptionTextColor);
    PaintBackground(closeButton_, scheme.AccentColor);
    PaintText(closeButton_, scheme.TextColor);
}

void ChromeWindow::CloseButtonReleased() {
    close();
}

void ChromeWindow::ShowModal(QWidget* owner) {
    if (isVisible()) {
        return;
    }
    if (!placed_ && owner != nullptr) {
        move(owner->frameGeometry().center() - rect().center());
    }
    placed_ = true;
    // Modal to its owner only: the tray icon, and the owner's timers, stay live.
    if (owner != nullptr) {
        winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &ChromeWindow::hidden, &loop, &QEventLoop::quit);
    show();
    if (isVisible()) {
        loop.exec();
    }
}

void ChromeWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        emit hidden();
    }
}

// A press in the drag zone only readies a move; the motions with the left button still held move
// the window, by the pointer's way from the press, until the release. A click is no drag: a
// move that a window manager began on the press would never end when the release reaches the
// program with the press (a quick click, or one while the program is busy), and the window
// would follow the pointer with no button held. Wayland lets no program place its window: there
// the compositor takes the window on the first motion.
void ChromeWindow::mousePressEvent(QMouseEvent* event) {
    const int pointerY = event->globalPosition().toPoint().y();
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr &&
        InDragZone(pointerY, frameGeometry().top(), kCaptionHeight)) {
        drag_ = Drag{event->globalPosition().toPoint(), pos(), false};
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ChromeWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_ || !(event->buttons() & Qt::LeftButton) || windowHandle() == nullptr) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!drag_->moved) {
        drag_->moved = true;
        emit moveStarted();
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            drag_.reset();
            movedByWindowManager_ = true;
            windowHandle()->startSystemMove();
            return;
        }
    }
    move(drag_->windowAt + event->globalPosition().toPoint() - drag_->pressedAt);
}

void ChromeWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        drag_.reset();
    }
    QWidget::mouseReleaseEvent(event);
}

void ChromeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace orvetto
