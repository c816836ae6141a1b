#include <QDBusConnection>
#include <QProcess>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "XSession.h"

namespace {

// A desktop's notification server, as far as the program uses it.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Summaries of every Notify call, in arrival order, which the tests compare as a whole list.
    QStringList summaries;

public slots:
    // The returned id is the list size after appending, so ids run 1, 2, 3 and each is distinct
    // and nonzero.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString&,
                const QStringList&, const QVariantMap&, int) {
        summaries << summary;
        return static_cast<uint>(summaries.size());
    }
};

struct NoHost : ::testing::Test {
    XSession session;
    std::unique_ptr<ProgramUnderTest> program;
    NotificationServer server;
    std::unique_ptr<QProcess> process;

    void SetUp() override {
        ASSERT_TRUE(session.startServer());
        ASSERT_TRUE(session.startBus());
        // A connection of its own name is made to the session's bus address rather than the test
        // process's default bus, so that TearDown can drop exactly this connection by name.
        QDBusConnection bus = QDBusConnection::connectToBus(
            session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
            QStringLiteral("lw-notifications-test"));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));
        program = std::make_unique<ProgramUnderTest>(session);
    }

    void TearDown() override {
        // The process is killed only if it is still running, with up to 5 s allowed for it to end
        // before the bus connection is removed.
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("lw-notifications-test"));
    }

    void start() { process = program->startAnother({}, QProcess::SeparateChannels); }

    // readAllStandardError consumes what has accumulated, so a second call returns only newer
    // output; only lines mentioning the no-tray notice are kept.
    QStringList noticeLines() {
        QStringList lines;
        for (const QString& line :
             QString::fromLocal8Bit(process->readAllStandardError()).split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("no tray icons")))
                lines << line;
        }
        return lines;
    }
};

} // namespace

TEST_F(NoHost, WithoutATrayTheProgramSaysSoOnceKeepsRunningAndDocksWhenOneComes) {
    start();
    ASSERT_TRUE(XSession::waitUntil([&] { return !server.summaries.isEmpty(); }, 20000))
        << "no notification";
    // A predicate that is never true makes waitUntil a fixed 2-second pause.
    XSession::waitUntil([] { return false; }, 2000); // a second one would come now
    EXPECT_EQ(server.summaries,
              QStringList{QStringLiteral("Lanternwick is running, but its icon cannot be seen")});
    EXPECT_EQ(noticeLines().size(), 1);
    ASSERT_EQ(process->state(), QProcess::Running);

    // The tray host starts only after the notice, so docking here shows that the program picks up
    // a tray that appears later.
    ASSERT_TRUE(session.startTrayHost());
    EXPECT_TRUE(XSession::waitUntil([&] { return !session.dockedIcon().isEmpty(); }))
        << "the icon did not dock when the tray came";
}

TEST_F(NoHost, WithATrayNothingIsSaid) {
    ASSERT_TRUE(session.startTrayHost());
    start();
    ASSERT_TRUE(XSession::waitUntil([&] { return !session.dockedIcon().isEmpty(); }));
    XSession::waitUntil([] { return false; }, 12000); // past the time the notice would come
    EXPECT_TRUE(server.summaries.isEmpty());
    EXPECT_TRUE(noticeLines().isEmpty());
}

#include "NoHostTest.moc"
