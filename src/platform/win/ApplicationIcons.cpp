#include "platform/ApplicationIcons.h"

namespace ApplicationIcons {

// Windows has no desktop entries: items show the icons of the theme alone.
QHash<QString, QString> find(const QStringList&) {
    return {};
}

} // namespace ApplicationIcons
