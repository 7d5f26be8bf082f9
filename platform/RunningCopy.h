// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QSocketNotifier;

namespace orvetto {

// What the running copy did when a later copy asked it for its window.
enum class RunningCopyAnswer {
    Shown,      // it brought its window to the front
    InTray,     // it lives in the tray and was left alone
    Minimised,  // its window is minimised where the desktop lets no program restore it
    NoAnswer,   // nothing answered (it is still starting, or hangs)
};

// Where the running copy of this user's session listens; private to the user.
QString RunningCopyAddress();

// The running copy's side: answers every later copy that reaches it with what showWindow did.
class WindowRequests final : public QObject {
public:
    WindowRequests(const QString& address, std::function<RunningCopyAnswer()> showWindow);
    ~WindowRequests() override;
    WindowRequests(const WindowRequests&) = delete;
    WindowRequests& operator=(const WindowRequests&) = delete;

private:
    void Answer();

    std::function<RunningCopyAnswer()> showWindow_;
    int listening_ = -1;
    std::string path_;
    QSocketNotifier* notifier_ = nullptr;
};

// A later copy's side: reaching the running copy is the request.
RunningCopyAnswer AskRunningCopyForItsWindow(const QString& address);

}  // namespace orvetto
