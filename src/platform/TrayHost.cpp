#include "platform/TrayHost.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

bool trayHostDrawsMenus() {
#if defined(Q_OS_LINUX)
    // Qt exports the icon over D-Bus exactly when a StatusNotifierWatcher is on the bus.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
#else
    return false;
#endif
}

bool canPopUpAtCursor() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPoint pointerPosition() {
    return QCursor::pos();
}
