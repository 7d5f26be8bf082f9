#include "app/TrayHost.h"

namespace orvetto {

// The notification area of Windows reports every press, release and double click to the icon.
StatusNotifierHost::StatusNotifierHost(QObject* parent) : QObject(parent) {}

}  // namespace orvetto
