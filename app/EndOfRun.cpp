// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EndOfRun.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

namespace orvetto {
namespace {

const std::function<void()>* saveAtExit = nullptr;
std::thread::id guiThread;

bool SaveReportingFailure(const std::function<void()>& save) {
    try {
        save();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Orvetto: the time counted last could not be saved: %s\n",
                     error.what());
        return false;
    }
}

// exit() from another thread would race the GUI thread, which may be saving as well. Its
// status is the platform layer's own, a failure already.
void SaveAtExit() {
    if (saveAtExit != nullptr && std::this_thread::get_id() == guiThread) {
        SaveReportingFailure(*saveAtExit);
    }
}

}  // namespace

EndOfRun::EndOfRun(QGuiApplication& application, std::function<void()> save)
    : save_(std::move(save)) {
    commitData_ = QObject::connect(&application, &QGuiApplication::commitDataRequest,
                                   [this](QSessionManager&) { Save(); });
    aboutToQuit_ =
        QObject::connect(&application, &QCoreApplication::aboutToQuit, [this] { Save(); });
    EndLoopOnEndSignals(application);
    // Registered after the objects save uses were made, so it runs before they are destroyed.
    static const bool registered = std::atexit(SaveAtExit) == 0;
    if (registered) {
        guiThread = std::this_thread::get_id();
        saveAtExit = &save_;
    }
}

void EndOfRun::Save() {
    lastSaveFailed_ = !SaveReportingFailure(save_);
}

int EndOfRun::ExitStatus(int loopStatus) const {
    return lastSaveFailed_ ? EXIT_FAILURE : loopStatus;
}

EndOfRun::~EndOfRun() {
    saveAtExit = nullptr;
    QObject::disconnect(commitData_);
    QObject::disconnect(aboutToQuit_);
}

}  // namespace orvetto
