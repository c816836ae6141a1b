/*
 * Sends a desktop notification through the freedesktop Notifications service on the program's own
 * session-bus connection, without waiting for the answer.
 */
#include "platform/Notices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QIcon>

#include "platform/posix/SessionBus.h"

void showDesktopNotification(const QString& summary, const QString& text) {
    QDBusConnection bus = SessionBus::connection();
    // While the bus is away, no notification is sent.
    if (!bus.isConnected())
        return;
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                       service, QStringLiteral("Notify"));
    const QString icon = QStringLiteral("lanternwick");
    QVariantMap hints{{QStringLiteral("desktop-entry"), icon}};
    // Notify's arguments in order: application name, replaces-id 0 for a new notice, an icon only
    // where the theme has one, summary, body, no actions, hints, and a timeout of -1 for the
    // server's default.
    call << QStringLiteral("Lanternwick") << 0u << (QIcon::hasThemeIcon(icon) ? icon : QString())
         << summary << text << QStringList() << hints << -1;
    // Nobody waits for the answer: without a notification server the line on standard error stands.
    bus.asyncCall(call);
}
