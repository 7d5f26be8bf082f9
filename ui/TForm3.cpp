// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TForm3.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <algorithm>

#include "base/Config.h"
#include "platform/DesktopOpener.h"
#include "ui/BevelPanel.h"
#include "ui/Fonts.h"
#include "ui/Pictures.h"

namespace orvetto {
namespace {

// A label with a font and colour of its own, which the scheme does not change.
QLabel* FixedLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                   QColor colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setFont(FormFont(11));
    QPalette palette = label->palette();
    // A colour set on the widget itself wins over the one inherited from its parents, so a new
    // palette on the window leaves it alone.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The lower end of the shrinking in FitLink. That loop counts in pixels: a font set in points
// reports a pixel size of -1 and would not be shrunk at all.
constexpr int kSmallestLinkPixels = 8;

// A link shows whole: at its designed place when it fits into the box, else moved to the left,
// then in smaller type, and at last over as many lines as it needs.
void FitLink(LinkLabel* link, QPoint designed, int leftmost, int rightEdge) {
    const int room = rightEdge - leftmost;
    QFont font = link->font();
    // The size has to follow the text before it is compared with the room, and again after each
    // change of font or text.
    link->adjustSize();
    while (link->width() > room && font.pixelSize() > kSmallestLinkPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        link->setFont(font);
        link->adjustSize();
    }
    if (link->width() > room) {
        const QFontMetrics metrics(font);
        QStringList lines{QString()};
        // The text is broken between any two characters, not at words, since an address may have
        // no spaces. Only the shown text gets line breaks; the address opened on a click is kept
        // apart from it.
        for (QChar character : link->text()) {
            if (metrics.horizontalAdvance(lines.back() + character) > room) {
                lines.append(QString());
            }
            lines.back() += character;
        }
        link->setText(lines.join('\n'));
        link->adjustSize();
    }
    // With 92 as leftmost and 271 as right edge, a link designed for 136 stays there when 120
    // wide, as 271 - 120 = 151, and moves to 111 when 160 wide. The outer max keeps it from
    // sliding over the picture.
    link->move(std::max(leftmost, std::min(designed.x(), rightEdge - link->width())), designed.y());
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent, const char* name)
    : QLabel(text, parent) {
    setObjectName(name);
    QFont font = FormFont(11, false);
    font.setUnderline(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
    // Without a layout nothing else sizes the label, and its size is also the area that takes
    // clicks.
    adjustSize();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the label that was pressed, even when the pointer has left it.
    // Testing the place lets the user cancel a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

TForm3::TForm3() : TForm3(ORVETTO_HOME_URL, ORVETTO_CONTACT_EMAIL) {}

TForm3::TForm3(const QString& homePage, const QString& contactEmail)
    : ChromeWindow("Form3", {275, 240}, "    О программе", 261) {
    setWindowTitle("О программе");
    // The texts are passed on by reference and read only during this call; what the links need
    // later is copied in BuildControls.
    BuildControls(homePage, contactEmail);
}

void TForm3::BuildControls(const QString& homePage, const QString& contactEmail) {
    auto* group = new QGroupBox(Client());
    group->setObjectName("GroupBox1");
    group->setGeometry(0, kCaptionHeight, 275, 185);

    auto* image = new QLabel(group);
    image->setObjectName("Image1");
    image->setGeometry(8, 16, 81, 97);
    image->setPixmap(ResourcePicture(QStringLiteral(":/about.bmp"), "BMP"));
    // The picture is stretched to the label's 81 by 97 pixels, whatever its own size and
    // proportions.
    image->setScaledContents(true);

    // The version is joined to the text at compile time, so ORVETTO_VERSION has to be a string
    // literal.
    auto* version = new QLabel("Orvetto. Version " ORVETTO_VERSION, group);
    version->setObjectName("Label6");
    version->setGeometry(136, 16, 89, 33);
    version->setWordWrap(true);
    version->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FixedLabel(group, "Label1", "Авторы: разработчики проекта Orvetto", {104, 48, 164, 26},
               QColor(128, 0, 0));
    FixedLabel(group, "Label3", "Написано на C++20 с Qt 6 и CMake", {16, 120, 203, 26},
               QColor(0, 128, 128));
    FixedLabel(group, "Label4", "Декабрь 2026 - декабрь 2026", {104, 160, 170, 16},
               QColor(128, 0, 128));

    // Right of the picture, and a little off the group box's right edge.
    const int leftmost = image->geometry().right() + 4;
    // QRect's right() is the last column inside, 8 + 81 - 1 = 88, so the links may run from 92 to
    // 275 - 4 = 271, a room of 179 pixels.
    const int rightEdge = group->width() - 4;
    auto* home = new LinkLabel(homePage + " ", group, "Label2");
    FitLink(home, {136, 80}, leftmost, rightEdge);
    // The address is captured by value: the parameter is a reference that may be gone when the
    // link is clicked.
    connect(home, &LinkLabel::clicked, this,
            [homePage] { Opener().OpenAddress(homePage.toStdString(), ShowState::Maximized); });
    auto* mail = new LinkLabel("e-male: " + contactEmail + " ", group, "Label5");
    // The home link must be fitted first, as its final height decides this place. One line of 13
    // pixels from 80 ends at 92 and leaves the mail at 96; two lines of 26 pixels end at 105 and
    // push it to 106.
    FitLink(mail, {136, std::max(96, home->geometry().bottom() + 1)}, leftmost, rightEdge);
    connect(mail, &LinkLabel::clicked, this, [contactEmail] {
        Opener().OpenAddress("mailto:" + contactEmail.toStdString(), ShowState::Normal);
    });

    auto* ok = new ButtonPanel("ОК", Client(), "Panel2");
    ok->setGeometry(96, 208, 73, 25);
    connect(ok, &ButtonPanel::released, this, &QWidget::close);
}

}  // namespace orvetto
