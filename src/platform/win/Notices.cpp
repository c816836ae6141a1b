#include "platform/Notices.h"

void showDesktopNotification(const QString&, const QString&) {
    // The shell's notification area is always there: the notice is never needed on Windows.
}
