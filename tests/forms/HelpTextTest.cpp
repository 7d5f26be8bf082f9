// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace orvetto {
namespace {

// The help's text as the reader sees it: no tags, one blank between words.
QString HelpText() {
    QFile file(ORVETTO_HELP_SOURCE);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QRegularExpression("<[^>]*>"));
    return text.simplified();
}

TEST(HelpText, SaysWhereTheFilesLiveAndHowSecondsAreCounted) {
    const QString text = HelpText();
    EXPECT_TRUE(text.contains("рядом с ней, в папке программы")) << text.toStdString();
    EXPECT_TRUE(text.contains("~/.local/share/Orvetto"));
    EXPECT_TRUE(
        text.contains("каждые два таких опроса (то есть каждую секунду) к текущему сеансу "
                      "прибавляется одна секунда"));
    EXPECT_FALSE(text.contains("Все файлы лежат в папке программы."));
    EXPECT_FALSE(text.contains("каждые полсекунды засчитываются"));
}

}  // namespace
}  // namespace orvetto
