// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ErrorReport.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "ui/MessageBoxes.h"

namespace orvetto {

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + '.';
    }
    return message;
}

namespace {
bool boxOpen = false;
int notShown = 0;
}  // namespace

int ErrorsNotShown() {
    return notShown;
}

void ReportError(QWidget* parent, const std::string& message) {
    if (boxOpen) {
        ++notShown;
        return;
    }
    boxOpen = true;
    Boxes().Error(parent, QString::fromStdString(ErrorBoxText(message)));
    boxOpen = false;
}

void ReportErrorLater(QWidget* parent, const std::string& message) {
    QPointer<QWidget> owner(parent);
    QTimer::singleShot(0, parent, [owner, message] { ReportError(owner, message); });
}

}  // namespace orvetto
