// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DatePicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QScreen>
#include <algorithm>

#include "ui/SchemePaint.h"

namespace orvetto {
namespace {

// Opens the picker's calendar right-aligned to the picker, below it or above it as the toolkit
// chose, and moved as far as needed to lie inside the screen.
class CalendarRightAligned final : public QObject {
public:
    CalendarRightAligned(QWidget* picker, QWidget* calendar) : QObject(picker), picker_(picker) {
        calendar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            Place(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    void Place(QWidget* calendar) const {
        const QRect picker(picker_->mapToGlobal(QPoint(0, 0)), picker_->size());
        QRect placed = calendar->frameGeometry();
        placed.moveRight(picker.right());
        if (QScreen* screen = picker_->screen()) {
            const QRect room = screen->availableGeometry();
            placed.moveRight(std::min(placed.right(), room.right()));
            placed.moveLeft(std::max(placed.left(), room.left()));
        }
        calendar->move(placed.topLeft());
    }

    QWidget* picker_;
};

}  // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    // A picker with a calendar has no step buttons, though the style still finds them in the
    // field's frame, where a click would step the day.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

QCalendarWidget* DatePicker::Calendar() {
    if (calendar_ == nullptr) {
        calendar_ = calendarWidget();
        PaintCalendar(calendar_);
        new CalendarRightAligned(this, calendar_->window());
    }
    return calendar_;
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    Calendar();
    QDateEdit::mousePressEvent(event);
}

}  // namespace orvetto
