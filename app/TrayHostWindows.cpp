#include "app/TrayHost.h"

namespace orvetto {

// The notification area of Windows reports every press, release and double click to the icon.
bool StatusNotifierHostPresent() {
    return false;
}

}  // namespace orvetto
