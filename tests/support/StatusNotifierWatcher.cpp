/*
 * Takes item registrations for the test watcher: the first loseRegistrations calls are counted but
 * dropped, and later ones record the item, add it to the list and announce it, while dropItem
 * forgets and announces every listed item.
 */
#include "StatusNotifierWatcher.h"

#include <QDBusMessage>
#include <utility>

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& serviceOrPath) {
    ++registrations;
    if (loseRegistrations > 0) {
        --loseRegistrations;
        return;
    }
    // Items register with a bus name, or with an object path on their own connection.
    if (serviceOrPath.startsWith(QLatin1Char('/'))) {
        // The sender of the incoming call names the service when only a path was given.
        itemService = message().service();
        itemPath = serviceOrPath;
    } else {
        itemService = serviceOrPath;
        itemPath = QStringLiteral("/StatusNotifierItem");
    }
    items_ << itemService + itemPath;
    emit StatusNotifierItemRegistered(itemService + itemPath);
}

void StatusNotifierWatcher::dropItem() {
    const QStringList gone = std::exchange(items_, {});
    itemService.clear();
    for (const QString& item : gone)
        emit StatusNotifierItemUnregistered(item);
}
