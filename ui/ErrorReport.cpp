// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ErrorReport.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>

#include "ui/MessageBoxes.h"

namespace orvetto {

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + '.';
    }
    return message;
}

namespace {
// A few other failures that came while a box was open follow it, each once; more, and every
// repeat of one shown or waiting, are only counted.
constexpr std::size_t kMostWaiting = 4;
bool boxOpen = false;
std::string shownText;
std::deque<std::string> waiting;
int notShown = 0;

void Hold(const std::string& text) {
    if (text == shownText || std::find(waiting.begin(), waiting.end(), text) != waiting.end() ||
        waiting.size() == kMostWaiting) {
        ++notShown;
        return;
    }
    waiting.push_back(text);
}
}  // namespace

int ErrorsNotShown() {
    return notShown;
}

void ReportError(QWidget* parent, const std::string& message) {
    const std::string text = ErrorBoxText(message);
    if (boxOpen) {
        Hold(text);
        return;
    }
    boxOpen = true;
    for (shownText = text;; shownText = waiting.front(), waiting.pop_front()) {
        Boxes().Error(parent, QString::fromStdString(shownText));
        if (waiting.empty()) {
            break;
        }
    }
    shownText.clear();
    boxOpen = false;
}

void ReportErrorLater(QWidget* parent, const std::string& message) {
    QPointer<QWidget> owner(parent);
    QTimer::singleShot(0, parent, [owner, message] { ReportError(owner, message); });
}

}  // namespace orvetto
