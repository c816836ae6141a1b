#include "StatusNotifierWatcher.h"

#include <QDBusMessage>

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& serviceOrPath) {
    // Items register with a bus name, or with an object path on their own connection.
    if (serviceOrPath.startsWith(QLatin1Char('/'))) {
        itemService = message().service();
        itemPath = serviceOrPath;
    } else {
        itemService = serviceOrPath;
        itemPath = QStringLiteral("/StatusNotifierItem");
    }
    items_ << itemService + itemPath;
    emit StatusNotifierItemRegistered(itemService + itemPath);
}
