// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstring>
#include <optional>

#include "platform/InstanceGuard.h"
#include "platform/RunningCopy.h"

namespace orvetto {
namespace {

// The answers on the wire, one byte each, in the order of RunningCopyAnswer.
constexpr char kAnswers[] = {'S', 'T', 'M'};
constexpr int kAnswerWaitSeconds = 2;
// Copies answered in one turn of the event loop, with one look at the window for all of them: a
// flood of connections must never keep the tracker's ticks waiting. The rest wait in the
// socket's queue for the next turn.
constexpr int kAnswersPerTurn = 4;

// The socket's address, when the path fits into one.
bool AddressOf(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

}  // namespace

// Beside the instance guard, in a folder no other user can enter.
QString RunningCopyAddress() {
    const std::string folder = SessionFolder();
    return folder.empty() ? QString() : QString::fromStdString(folder + "/orvetto-window");
}

// Only the copy that holds the instance guard listens, so a socket left at the address is one
// that a killed copy could not remove.
WindowRequests::WindowRequests(const QString& address,
                               std::function<RunningCopyAnswer()> showWindow)
    : showWindow_(std::move(showWindow)) {
    sockaddr_un socketAddress;
    const std::string path = address.toStdString();
    if (!AddressOf(path, socketAddress)) {
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    listening_ = fd;
    path_ = path;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WindowRequests::Answer);
}

WindowRequests::~WindowRequests() {
    if (listening_ >= 0) {
        ::close(listening_);
        ::unlink(path_.c_str());
    }
}

void WindowRequests::Answer() {
    std::optional<RunningCopyAnswer> answer;
    for (int answered = 0; answered < kAnswersPerTurn; ++answered) {
        const int copy = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (copy < 0) {
            return;
        }
        if (!answer) {
            answer = showWindow_();
        }
        if (*answer != RunningCopyAnswer::NoAnswer) {
            ::send(copy, &kAnswers[static_cast<int>(*answer)], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::close(copy);
    }
}

RunningCopyAnswer AskRunningCopyForItsWindow(const QString& address) {
    sockaddr_un socketAddress;
    if (!AddressOf(address.toStdString(), socketAddress)) {
        return RunningCopyAnswer::NoAnswer;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return RunningCopyAnswer::NoAnswer;
    }
    const timeval wait{kAnswerWaitSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char answer = 0;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress),
                                    sizeof socketAddress) == 0 &&
                          ::recv(fd, &answer, 1, 0) == 1;
    ::close(fd);
    if (!answered) {
        return RunningCopyAnswer::NoAnswer;
    }
    for (int index = 0; index < static_cast<int>(sizeof kAnswers); ++index) {
        if (answer == kAnswers[index]) {
            return static_cast<RunningCopyAnswer>(index);
        }
    }
    return RunningCopyAnswer::NoAnswer;
}

}  // namespace orvetto
