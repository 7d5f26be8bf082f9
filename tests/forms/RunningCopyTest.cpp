// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTest>
#include <cstring>
#include <future>
#include <vector>

#include "platform/RunningCopy.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// A later copy asks from a thread of its own while the running copy's event loop answers.
RunningCopyAnswer AskWhileAnswering(const QString& address) {
    auto answer =
        std::async(std::launch::async, [address] { return AskRunningCopyForItsWindow(address); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
}

// What a copy killed while it listened leaves behind: a socket that nobody accepts on.
void LeaveDeadSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(RunningCopyTest, AnswersWhatTheWindowDid) {
    test::TempDir dir;
    const QString address = QString::fromStdString(dir.File("orvetto-window"));
    EXPECT_EQ(AskRunningCopyForItsWindow(address), RunningCopyAnswer::NoAnswer);
    LeaveDeadSocket(address.toStdString());
    EXPECT_EQ(AskRunningCopyForItsWindow(address), RunningCopyAnswer::NoAnswer);

    std::vector<RunningCopyAnswer> answers = {RunningCopyAnswer::Shown, RunningCopyAnswer::InTray,
                                              RunningCopyAnswer::Minimised};
    std::size_t asked = 0;
    {
        WindowRequests requests(address, [&] { return answers[asked++]; });
        for (RunningCopyAnswer answer : std::vector<RunningCopyAnswer>(answers)) {
            EXPECT_EQ(AskWhileAnswering(address), answer);
        }
    }
    EXPECT_EQ(asked, answers.size());
    EXPECT_FALSE(dir.Exists("orvetto-window"));  // the copy that ends takes its socket away
    EXPECT_EQ(AskRunningCopyForItsWindow(address), RunningCopyAnswer::NoAnswer);
}

// A connection to the running copy that waits in its queue, never read.
int ConnectTo(const QString& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    std::strncpy(to.sun_path, address.toStdString().c_str(), sizeof to.sun_path - 1);
    ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return fd;
}

// A flood of connections, each new one there before the last is answered: one turn of the event
// loop answers a few, looking at the window once, and returns, so the tracker's ticks go on.
TEST(RunningCopyTest, AFloodIsAnsweredAFewATurn) {
    test::TempDir dir;
    const QString address = QString::fromStdString(dir.File("orvetto-window"));
    std::vector<int> flood;
    int looks = 0;
    WindowRequests requests(address, [&] {
        ++looks;
        for (int more = 0; more < 8 && flood.size() < 200; ++more) {
            flood.push_back(ConnectTo(address));
        }
        return RunningCopyAnswer::InTray;
    });
    flood.push_back(ConnectTo(address));
    ASSERT_TRUE(QTest::qWaitFor([&] { return looks > 0; }));
    EXPECT_EQ(looks, 1) << "one turn answered copies that came while it answered";
    // The later turns go on answering, a few each.
    ASSERT_TRUE(QTest::qWaitFor([&] { return looks > 3; }));
    for (int fd : flood) {
        ::close(fd);
    }
}

}  // namespace
}  // namespace orvetto
