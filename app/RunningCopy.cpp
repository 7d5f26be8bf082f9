/*
 * Lets one process ask the running copy to show its window, over a local socket whose address both
 * sides work out in the same way. The asker sends one byte and waits for one byte back; the
 * listening side calls showWindow_ and answers whether the window was shown or stays in the tray.
 * An empty address turns off both sides.
 */
#include "app/RunningCopy.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace orvetto {
namespace {

constexpr char kRequest = '?';
constexpr char kShown = 'S';
constexpr char kInTray = 'T';
// Applies to connecting and to the answer separately, so a copy that hangs delays the asker by
// about four seconds at most.
constexpr int kWaitMs = 2000;

}  // namespace

QString RunningCopyAddress() {
#ifdef Q_OS_WIN
    return QStringLiteral("Orvetto-window-") + qEnvironmentVariable("USERNAME");
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/orvetto-window");
#endif
}

// Only the copy that holds the instance guard listens, so a socket left at the address is one
// that a killed copy could not remove.
WindowRequests::WindowRequests(const QString& address, std::function<bool()> showWindow)
    : server_(new QLocalServer(this)), showWindow_(std::move(showWindow)) {
    if (address.isEmpty()) {
        return;
    }
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // On Linux listen() fails while a socket file is left at the address, so the removal comes
    // first.
    QLocalServer::removeServer(address);
    server_->listen(address);
    connect(server_, &QLocalServer::newConnection, this, &WindowRequests::Answer);
}

WindowRequests::~WindowRequests() = default;

void WindowRequests::Answer() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            char request = 0;
            if (!socket->getChar(&request) || request != kRequest) {
                socket->disconnectFromServer();
                return;
            }
            socket->putChar(showWindow_() ? kShown : kInTray);
            // Closes only after the pending answer byte is written.
            socket->disconnectFromServer();
        });
    }
}

RunningCopyAnswer AskRunningCopyForItsWindow(const QString& address) {
    if (address.isEmpty()) {
        return RunningCopyAnswer::NoAnswer;
    }
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(kWaitMs)) {
        return RunningCopyAnswer::NoAnswer;
    }
    socket.putChar(kRequest);
    socket.flush();
    char answer = 0;
    if (!socket.waitForReadyRead(kWaitMs) || !socket.getChar(&answer)) {
        return RunningCopyAnswer::NoAnswer;
    }
    // An unknown byte counts as no answer.
    return answer == kShown    ? RunningCopyAnswer::Shown
           : answer == kInTray ? RunningCopyAnswer::InTray
                               : RunningCopyAnswer::NoAnswer;
}

}  // namespace orvetto
