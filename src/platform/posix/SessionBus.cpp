#include "platform/posix/SessionBus.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <algorithm>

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
        if (retry_.isActive())
            return;
        wait_ = SessionBus::firstRetryMs;
        retry_.start(wait_);
    }

private:
    // The bus at the session's address. A bus started again there has a new identity, so
    // the address's "guid", which would make libdbus refuse it, is left out.
    static QDBusConnection reconnect() {
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (address.isEmpty())
            return QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        QStringList ways = address.split(QLatin1Char(';'));
        for (QString& way : ways) {
            QStringList keys = way.split(QLatin1Char(','));
            keys.erase(std::remove_if(keys.begin(), keys.end(),
                                      [](const QString& key) {
                                          return key.startsWith(QLatin1String("guid="));
                                      }),
                       keys.end());
            way = keys.join(QLatin1Char(','));
        }
        return QDBusConnection::connectToBus(ways.join(QLatin1Char(';')), connectionName);
    }

    void watch(QDBusConnection bus) {
        if (bus.isConnected())
            bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                        QStringLiteral("org.freedesktop.DBus.Local"),
                        QStringLiteral("Disconnected"), this, SLOT(lost()));
    }

    void tryAgain() {
        QDBusConnection::disconnectFromBus(connectionName);
        QDBusConnection bus = reconnect();
        if (!bus.isConnected()) {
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
