// The program under a real X session manager (xsm): a saved session must not start it again
// at the next login, where its autostart entry already does.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <gtest/gtest.h>
#include <signal.h>

#include "QtPrinters.h"
#include "XSession.h"
#include "platform/posix/BusResidence.h"

TEST(SessionManager, ASavedSessionDoesNotStartTheProgramAgain) {
    XSession session;
    ASSERT_TRUE(session.startServer());
    ASSERT_TRUE(session.startBus());
    TempFolder home;
    TempFolder folder;
    const QString program = folder.installProgram();
    const QString client = QStringLiteral(LW_SESSION_CLIENT_PATH);
    const QString clientPid = home.file(QStringLiteral("client.pid"));
    // The session xsm starts when it has none saved: the control and the program.
    home.write(QStringLiteral(".xsmstartup"), (client + QLatin1Char(' ') + clientPid +
                                               QLatin1Char('\n') + program + QLatin1Char('\n'))
                                                  .toLocal8Bit());
    QProcessEnvironment env = session.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    QProcess xsm;
    xsm.setProcessEnvironment(env);
    xsm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xsm.setStandardOutputFile(QProcess::nullDevice());
    xsm.start(QStringLiteral("xsm"), {QStringLiteral("-display"), session.display()});
    ASSERT_TRUE(xsm.waitForStarted(10000)) << "needs xsm (x11-session-utils)";

    QDBusConnection bus = QDBusConnection::connectToBus(
        env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("session-test"));
    const QString name = BusResidence::serviceName(folder.path());
    // Both have joined the session once they are up: Qt registers with the manager while
    // the application object is made.
    const bool up = XSession::waitUntil([&] {
        return QFile::exists(clientPid) && bus.interface()->isServiceRegistered(name).value();
    });
    const qint64 programPid = up ? bus.interface()->servicePid(name).value() : 0;

    ::kill(static_cast<pid_t>(xsm.processId()), SIGUSR1); // xsm's checkpoint, saved locally
    const QString saved = home.file(QStringLiteral(".XSM-Default"));
    const bool checkpointed = XSession::waitUntil(
        [&] { return TempFolder::readFile(saved).contains(client.toLocal8Bit()); });
    const QByteArray sessionFile = TempFolder::readFile(saved);

    if (programPid > 0)
        ::kill(static_cast<pid_t>(programPid), SIGKILL);
    const qint64 controlPid = TempFolder::readFile(clientPid).toLongLong();
    if (controlPid > 0)
        ::kill(static_cast<pid_t>(controlPid), SIGKILL);
    xsm.kill();
    xsm.waitForFinished(5000);
    QDBusConnection::disconnectFromBus(QStringLiteral("session-test"));

    ASSERT_TRUE(up) << "the program or the control did not start in the session";
    ASSERT_TRUE(checkpointed) << "xsm saved no session with the control in it: "
                              << sessionFile.toStdString();
    EXPECT_FALSE(sessionFile.contains(program.toLocal8Bit())) << sessionFile.toStdString();
}
