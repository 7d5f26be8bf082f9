#include "ui/ErrorReport.h"

#include <QMessageBox>

namespace orvetto {

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + '.';
    }
    return message;
}

void ReportError(QWidget* parent, const std::string& message) {
    static bool boxOpen = false;
    if (boxOpen) {
        return;
    }
    boxOpen = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvetto"),
                    QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok, parent);
    box.exec();
    boxOpen = false;
}

}  // namespace orvetto
