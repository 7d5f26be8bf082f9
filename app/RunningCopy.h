#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace orvetto {

// What the running copy did when a later copy asked it for its window.
enum class RunningCopyAnswer {
    Shown,     // it brought its window to the front
    InTray,    // it lives in the tray and was left alone
    NoAnswer,  // nothing answered (it is still starting, or hangs)
};

// Where the running copy of this user's session listens; private to the user.
QString RunningCopyAddress();

// The running copy's side: answers every later copy's request with what showWindow did; it
// returns true when it brought the window to the front.
class WindowRequests final : public QObject {
    Q_OBJECT

public:
    WindowRequests(const QString& address, std::function<bool()> showWindow);
    ~WindowRequests() override;

private:
    void Answer();

    QLocalServer* server_;
    std::function<bool()> showWindow_;
};

// A later copy's side.
RunningCopyAnswer AskRunningCopyForItsWindow(const QString& address);

}  // namespace orvetto
