// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <functional>

class QCoreApplication;
class QGuiApplication;

namespace orvetto {

// While it lives, every way the program ends runs save first: the orderly end of the event loop
// (the tray menu's quit, and the end signals of the desktop session), the desktop session's
// request to save its programs' data, and the loss of the display, on which the platform layer
// ends the program through exit(). Nothing can show an error any more at these moments: what
// save throws goes to the standard error output, and the program's exit status says that the
// last save failed, so that a session manager or a script sees it.
class EndOfRun {
public:
    EndOfRun(QGuiApplication& application, std::function<void()> save);
    ~EndOfRun();
    EndOfRun(const EndOfRun&) = delete;
    EndOfRun& operator=(const EndOfRun&) = delete;

    // The status the program ends with after its event loop returned `loopStatus`.
    int ExitStatus(int loopStatus) const;

private:
    void Save();

    std::function<void()> save_;
    bool lastSaveFailed_ = false;
    QMetaObject::Connection commitData_;
    QMetaObject::Connection aboutToQuit_;
};

// Ends the event loop in order when the desktop session asks the program to end (SIGTERM,
// SIGHUP, SIGINT on Linux); a second such request ends it at once. One file per platform.
void EndLoopOnEndSignals(QCoreApplication& application);

}  // namespace orvetto
