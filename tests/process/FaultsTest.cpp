#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "FakeDialogs.h"
#include "QtPrinters.h"
#include "Saver.h"
#include "TempFolder.h"
#include "database/DatabaseFormat.h"
#include "notify/MenuCommands.h"
#include "platform/Files.h"
#include "platform/Processes.h"

namespace {

int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).count()) - 2;
}

// Children of this process that have ended but were never reaped.
int zombieChildren() {
    int zombies = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        if (text.contains("\nPPid:\t" + self.toUtf8() + "\n") && text.contains("\nState:\tZ"))
            ++zombies;
    }
    return zombies;
}

} // namespace

TEST(SaveFaults, AKillAtAnyMomentLeavesTheOldOrTheNewFile) {
    TempFolder folder;
    const QByteArray a = folder.database(saverSlots(false), false);
    const QByteArray b = folder.database(saverSlots(true), true);
    for (int trial = 0; trial < 200; ++trial) {
        QProcess saver;
        saver.start(QStringLiteral(LW_SAVER_PATH), {folder.path(), QStringLiteral("loop")});
        ASSERT_TRUE(saver.waitForStarted(30000));
        // The saver reports each save that has completed: from the first on, some file is
        // there, and the kill comes anywhere in the saves that follow.
        ASSERT_TRUE(saver.waitForReadyRead(60000)) << "no save completed";
        QThread::usleep(QRandomGenerator::global()->bounded(30000));
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        saver.waitForFinished(30000);
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << "the saver stopped by itself";
        const QByteArray now = folder.read(QStringLiteral("Lanternwick.ini"));
        ASSERT_TRUE(now == a || now == b) << "trial " << trial << ": " << now.size() << " bytes";
    }
}

TEST(LaunchStress, AThousandLaunchesLeaveNoZombieAndNoDescriptor) {
    MenuModel menu;
    menu.mnuItems[0] = {QStringLiteral("true"), QStringLiteral("/bin/true"), false, true};
    SystemProcessStarter starter;
    FakeDialogs dialogs;
    MenuCommands commands(menu, starter, dialogs);
    commands.mnuItems_Click(0);
    QThread::msleep(100);
    QCoreApplication::processEvents();
    const int before = openDescriptors();
    for (int i = 0; i < 1000; ++i) {
        commands.mnuItems_Click(0);
        // The program's event loop runs between launches, and collects the ended ones.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // Each started program is collected once it has ended, and its descriptor closed (on a
    // loaded machine the last of them may still be starting a while after the loop).
    QDeadlineTimer deadline(30000);
    while ((openDescriptors() != before || zombieChildren() != 0) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(zombieChildren(), 0);
}

TEST(HungMount, NeitherStartNorTheVolumeListWaitsForAMountThatDoesNotAnswer) {
    const QString hangFs = QStringLiteral(LW_HANG_FS_PATH);
    if (hangFs.isEmpty() || geteuid() != 0 || !QFile::exists(QStringLiteral("/dev/fuse")))
        GTEST_SKIP() << "needs FUSE and the superuser";
    TempFolder folder;
    const QString mountPoint = folder.file(QStringLiteral("dead"));
    QDir().mkpath(mountPoint);
    QProcess fs;
    fs.start(hangFs, {QStringLiteral("-f"), mountPoint});
    ASSERT_TRUE(fs.waitForStarted(5000));
    const auto mounted = [&] {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        return table.open(QIODevice::ReadOnly) &&
               table.readAll().contains(QFile::encodeName(mountPoint) + ' ');
    };
    QDeadlineTimer deadline(10000);
    while (!mounted() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(mounted());

    // The program with AutoStart on and "/EXIT" ends by itself, unless its start waits.
    const QString program = folder.installProgram();
    SlotArray items;
    folder.writeDatabase(items, true);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.start(program, {QStringLiteral("/EXIT")});
    ASSERT_TRUE(run.waitForStarted(5000));
    const bool ended = run.waitForFinished(10000);
    // The volume list shows the dead mount, without waiting for it.
    const QStringList volumes = Volumes::list();

    // Ending the file system releases whoever still waits on it.
    fs.kill();
    fs.waitForFinished(5000);
    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    if (!ended) {
        run.kill();
        run.waitForFinished(5000);
    }
    EXPECT_TRUE(ended) << "start-up waited for the dead mount";
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(volumes.contains(mountPoint));
}
