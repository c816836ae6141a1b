/*
 * Keeps a named session-bus connection alive across restarts of the bus. One Keeper, made on first
 * use with the application as its parent, connects and listens for the bus's local Disconnected
 * signal. On that signal it reconnects on a single-shot timer, with the wait starting at
 * firstRetryMs and doubling up to lastRetryMs. connection() looks the connection up by name, so
 * callers get the new one after a reconnect, and onReturn lets them act once it is back.
 */
#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

const QString connectionName = QStringLiteral("lanternwick-session");

class Keeper : public QObject {
    Q_OBJECT
public:
    Keeper() : QObject(QCoreApplication::instance()) {
        retry_.setSingleShot(true);
        connect(&retry_, &QTimer::timeout, this, &Keeper::tryAgain);
        watch(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName));
    }

signals:
    void returned();

private slots:
    // libdbus tells a connection that its bus is gone with this local signal.
    void lost() {
        // A second Disconnected while a retry is pending leaves the current wait untouched.
        if (retry_.isActive())
            return;
        wait_ = SessionBus::firstRetryMs;
        retry_.start(wait_);
    }

private:
    void watch(QDBusConnection bus) {
        if (bus.isConnected())
            bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                        QStringLiteral("org.freedesktop.DBus.Local"),
                        QStringLiteral("Disconnected"), this, SLOT(lost()));
    }

    void tryAgain() {
        // The dead connection is dropped first, since connectToBus with a name already in use
        // hands back that same connection.
        QDBusConnection::disconnectFromBus(connectionName);
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (!bus.isConnected()) {
            // The waits run firstRetryMs, then twice that, four times, and so on, and never exceed
            // lastRetryMs.
            wait_ = qMin(wait_ * 2, SessionBus::lastRetryMs);
            retry_.start(wait_);
            return;
        }
        watch(bus);
        emit returned();
    }

    QTimer retry_;
    int wait_ = SessionBus::firstRetryMs;
};

Keeper& keeper() {
    // Made with the first use, in the window thread, and ended with the application.
    static Keeper* instance = new Keeper;
    return *instance;
}

} // namespace

namespace SessionBus {

QDBusConnection connection() {
    keeper();
    return QDBusConnection(connectionName);
}

void onReturn(QObject* context, std::function<void()> returned) {
    QObject::connect(&keeper(), &Keeper::returned, context, std::move(returned));
}

} // namespace SessionBus

#include "SessionBus.moc"
