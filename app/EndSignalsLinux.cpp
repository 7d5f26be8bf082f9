// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "app/EndOfRun.h"

namespace orvetto {
namespace {

int wakeUpWriteEnd = -1;

// Only async-signal-safe work here: one byte into the pipe that the event loop watches.
extern "C" void WakeUpTheLoop(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeUpWriteEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

void EndLoopOnEndSignals(QCoreApplication& application) {
    // A write to a display that has just gone would otherwise end the program at once, before
    // the platform layer notices the broken connection and ends it through exit(), which saves.
    ::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // the signals then end the program as they always do
    }
    wakeUpWriteEnd = ends[1];
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [readEnd = ends[0]] {
        char bytes[16];
        while (::read(readEnd, bytes, sizeof bytes) > 0) {
        }
        // Ends every event loop, those of open boxes included, without closing the windows
        // first: the quit question is not asked.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = WakeUpTheLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace orvetto
