#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/Residence.h"

namespace {

// The user's runtime folder is the test's own, so no real copy is met.
struct ResidenceTest : ::testing::Test {
    TempFolder runtime;
    TempFolder programFolder;
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    ResidenceTest() { qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()); }
    ~ResidenceTest() override { qputenv("XDG_RUNTIME_DIR", saved); }

    // Claims for the folder from a thread of its own, as another start would, while this
    // thread answers as a running copy does.
    static bool claimElsewhere(const QString& folder) {
        std::atomic<bool> done = false;
        bool resident = true;
        std::thread other([&] {
            resident = LocalResidence(folder).claim();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        other.join();
        return resident;
    }
};

} // namespace

TEST_F(ResidenceTest, ASecondStartFromTheFolderAsksTheFirstForItsMenu) {
    LocalResidence first(programFolder.path());
    QSignalSpy asked(&first, &Residence::menuRequested);
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(LocalResidence::socketPath(programFolder.path()).startsWith(runtime.path()));
    // The same folder named another way is the same folder.
    EXPECT_FALSE(claimElsewhere(programFolder.path() + QStringLiteral("/.")));
    EXPECT_TRUE(asked.count() == 1 || asked.wait(2000));
    EXPECT_TRUE(first.claim()) << "a copy is not its own rival";
}

TEST_F(ResidenceTest, CopiesFromDifferentFoldersAreIndependent) {
    TempFolder other;
    LocalResidence first(programFolder.path());
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(claimElsewhere(other.path()));
}

// What a copy killed with SIGKILL leaves: its socket file, with nobody listening.
TEST_F(ResidenceTest, ASocketLeftByAKilledCopyDoesNotKeepTheNextStartOut) {
    const QByteArray path = LocalResidence::socketPath(programFolder.path()).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    LocalResidence next(programFolder.path());
    QSignalSpy asked(&next, &Residence::menuRequested);
    EXPECT_TRUE(next.claim());
    EXPECT_FALSE(claimElsewhere(programFolder.path())) << "the new copy does not listen";
    EXPECT_TRUE(asked.count() == 1 || asked.wait(2000));
}

TEST_F(ResidenceTest, TwoStartsAtTheSameMomentLeaveOneResident) {
    std::latch claimed(2);
    bool resident[2] = {};
    auto start = [&](int k) {
        LocalResidence residence(programFolder.path());
        resident[k] = residence.claim();
        // Both stay until both have decided, as two running programs would.
        claimed.arrive_and_wait();
    };
    std::thread a(start, 0);
    std::thread b(start, 1);
    a.join();
    b.join();
    EXPECT_NE(resident[0], resident[1]);
}
