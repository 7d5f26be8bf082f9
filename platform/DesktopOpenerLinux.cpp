// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <stdexcept>

#include "platform/DesktopOpener.h"

namespace orvetto {
namespace {

// The desktop's own opener; the path or address goes over whole, never through a shell.
class Desktop final : public DesktopOpener {
public:
    void OpenFile(const std::string& path, ShowState) override {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)))) {
            throw std::runtime_error(CannotOpenText(path));
        }
    }
    void OpenAddress(const std::string& address, ShowState) override {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
    }
};

Desktop desktop;
DesktopOpener* current = &desktop;

}  // namespace

DesktopOpener& Opener() {
    return *current;
}

void UseOpener(DesktopOpener* opener) {
    current = opener != nullptr ? opener : &desktop;
}

const char* HelpFileName() {
    return "help.html";
}

}  // namespace orvetto
