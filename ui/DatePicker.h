// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateEdit>

class QCalendarWidget;

namespace orvetto {

// A date field whose calendar drops down right-aligned to it, inside the screen, in colours of
// its own. The calendar is made at the first press on the field, the one that may open it, not
// with the field: a start that never opens it does not read the style's pictures of its arrows,
// which Qt reads asking every image plugin.
class DatePicker final : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent);

    // The drop-down calendar, made and dressed at the first call.
    QCalendarWidget* Calendar();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace orvetto
