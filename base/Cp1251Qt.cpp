// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Cp1251.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace orvetto {

std::string Utf8FromCp1251(const std::uint8_t* bytes, std::size_t size) {
    QStringDecoder decode("windows-1251");
    // The call returns a deferred conversion; naming the type QString makes it run here, where
    // auto would not.
    QString text = decode(QByteArrayView(bytes, static_cast<qsizetype>(size)));
    return text.toStdString();
}

std::optional<std::string> Cp1251FromUtf8(const std::string& text) {
    QStringEncoder encode("windows-1251");
    QByteArray bytes = encode(QString::fromStdString(text));
    // The error state is set only once the conversion into bytes has run, so this check must
    // follow it.
    if (encode.hasError()) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

}  // namespace orvetto
