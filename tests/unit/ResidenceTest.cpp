/*
 * Exercises BusResidence, which decides over a D-Bus connection whether a start becomes the
 * resident copy for its program folder. claim() returns true when this copy stays and false when a
 * resident copy for the same folder already answers; that copy then emits menuRequested or
 * startRequested, depending on the request passed. Every test runs on a PrivateBus rather than the
 * session bus. The fixture remembers each named connection it opens so its destructor can
 * disconnect them all.
 */
#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

#include "PrivateBus.h"
#include "TempFolder.h"
#include "platform/posix/BusResidence.h"

namespace {

struct ResidenceTest : ::testing::Test {
    PrivateBus bus;
    TempFolder programFolder;
    QStringList connections;

    // Without a dbus-daemon the private bus has no address, and the test stops here instead of
    // failing later on a dead connection.
    void SetUp() override { ASSERT_FALSE(bus.address.isEmpty()) << "no dbus-daemon"; }
    ~ResidenceTest() override {
        for (const QString& name : connections)
            QDBusConnection::disconnectFromBus(name);
    }
    QDBusConnection connection(const QString& name) {
        // The name is recorded before connecting, so the destructor disconnects it even when the
        // test fails afterwards.
        connections << name;
        return bus.connect(name);
    }

    // Claims for the folder as another program would, in a thread of its own, while this
    // thread answers as the running copy does.
    bool claimElsewhere(const QString& folder, const QString& connectionName,
                        Residence::Request request = Residence::Request::Menu) {
        const QDBusConnection other = connection(connectionName);
        std::atomic<bool> done = false;
        bool resident = true;
        // The claim runs on another thread because it waits for the resident copy's answer, and
        // that copy's object lives on this thread. This thread therefore pumps events in 10 ms
        // slices until done is set.
        std::unique_ptr<QThread> start(QThread::create([&] {
            resident = BusResidence(folder, other).claim(request);
            done = true;
        }));
        start->start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Joining the thread after done is set means resident is read only once the claiming
        // thread has finished writing it.
        start->wait();
        return resident;
    }
};

} // namespace

TEST_F(ResidenceTest, ASecondStartFromTheFolderAsksTheFirstForItsMenu) {
    BusResidence first(programFolder.path(), connection(QStringLiteral("first")));
    QSignalSpy asked(&first, &Residence::menuRequested);
    ASSERT_TRUE(first.claim());
    // The same folder named another way is the same folder.
    EXPECT_FALSE(claimElsewhere(programFolder.path() + QStringLiteral("/."), QStringLiteral("b")));
    // The signal may already have arrived while claimElsewhere pumped events; only otherwise does
    // this wait up to two seconds for it.
    EXPECT_TRUE(asked.count() == 1 || asked.wait(2000));
    EXPECT_TRUE(first.claim()) << "a copy is not its own rival";
}

// A plain start hands over what it would have done; a shortcut only the menu.
TEST_F(ResidenceTest, ASecondStartHandsOverItsStart) {
    BusResidence first(programFolder.path(), connection(QStringLiteral("first")));
    QSignalSpy started(&first, &Residence::startRequested);
    QSignalSpy menu(&first, &Residence::menuRequested);
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(
        claimElsewhere(programFolder.path(), QStringLiteral("b"), Residence::Request::Start));
    EXPECT_TRUE(started.count() == 1 || started.wait(2000));
    EXPECT_EQ(menu.count(), 0);
}

TEST_F(ResidenceTest, CopiesFromDifferentFoldersAreIndependent) {
    TempFolder other;
    BusResidence first(programFolder.path(), connection(QStringLiteral("first")));
    ASSERT_TRUE(first.claim());
    // A claim for another folder stays resident even while first holds its own folder.
    EXPECT_TRUE(claimElsewhere(other.path(), QStringLiteral("b")));
}

// A copy killed with SIGKILL loses its bus connection; its name goes with it.
TEST_F(ResidenceTest, ACopyThatEndedInAnyWayDoesNotKeepTheNextStartOut) {
    {
        BusResidence killed(programFolder.path(), connection(QStringLiteral("killed")));
        ASSERT_TRUE(killed.claim());
        // Dropping the connection by name before killed's destructor runs leaves nothing of the
        // object's own cleanup to free the name, as with a killed process.
        QDBusConnection::disconnectFromBus(QStringLiteral("killed"));
    }
    BusResidence next(programFolder.path(), connection(QStringLiteral("next")));
    QSignalSpy asked(&next, &Residence::menuRequested);
    EXPECT_TRUE(next.claim());
    // The freed name really passed to next: a later claim hands over to it.
    EXPECT_FALSE(claimElsewhere(programFolder.path(), QStringLiteral("c")));
    EXPECT_TRUE(asked.count() == 1 || asked.wait(2000));
}

TEST_F(ResidenceTest, TwoStartsAtTheSameMomentLeaveOneResident) {
    // decided is atomic because both threads increment it and poll it.
    std::atomic<int> decided = 0;
    bool resident[2] = {};
    // Both connections are opened here, before any thread starts, so the fixture's connection list
    // is only touched from this thread.
    const QDBusConnection buses[2] = {connection(QStringLiteral("a")),
                                      connection(QStringLiteral("b"))};
    std::unique_ptr<QThread> starts[2];
    for (int k = 0; k < 2; ++k) {
        starts[k].reset(QThread::create([&, k] {
            BusResidence residence(programFolder.path(), buses[k]);
            resident[k] = residence.claim();
            ++decided;
            // Both keep running until both have decided, answering as running copies do.
            while (decided < 2)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }));
    }
    for (auto& start : starts)
        start->start();
    for (auto& start : starts)
        start->wait();
    // Exactly one claim wins: one returns true and the other false.
    EXPECT_NE(resident[0], resident[1]);
}

// A plain test without the fixture, since no private bus is wanted; a socket path that does not
// exist gives a connection that never connects.
TEST(Residence, WithoutASessionBusEveryCopyStays) {
    BusResidence alone(QStringLiteral("/tmp"),
                       QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                     QStringLiteral("none")));
    // With no bus to ask, claim returns true, so the copy keeps running.
    EXPECT_TRUE(alone.claim());
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}
