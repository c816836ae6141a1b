#include "platform/DroppedFile.h"

// Windows has no desktop entries.
bool readDesktopEntry(const QString&, QString*, QString*, bool*) {
    return false;
}
