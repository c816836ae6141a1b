#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTest>

// A session bus of the test's own, stopped by its process id. Empty `address` when no
// dbus-daemon could be started.
struct PrivateBus {
    QProcess daemon;
    QString address;
    PrivateBus() {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        if (daemon.waitForStarted(10000) &&
            QTest::qWaitFor([this] { return daemon.canReadLine(); }, 10000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
    // A connection of its own, as each running program has.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(address, name);
    }
};
