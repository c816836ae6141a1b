#include "platform/Applications.h"

namespace ApplicationIcons {

// Windows has no desktop entries: items show the icons of the theme alone.
QHash<QString, QString> find(const QStringList&) {
    return {};
}

} // namespace ApplicationIcons

// Windows has no desktop entries.
bool readDesktopEntry(const QString&, QString*, QString*, bool*) {
    return false;
}
