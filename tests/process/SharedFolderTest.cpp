// A program folder that other users may write to, attacked as another user would, with the
// saves and starts run as an ordinary user (nobody): planted links, folders and hard links,
// a database that someone else wrote, and kills during a save written in place.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QtPrinters.h"
#include "Recorder.h"
#include "Saver.h"
#include "TempFolder.h"
#include "database/DatabaseFormat.h"

namespace {

constexpr uid_t Stranger = 4242; // another ordinary user, with no entry in the user list

QByteArray damaged(const QByteArray& valid) {
    QByteArray bytes = valid;
    bytes.replace("01-Sel=0", "01-Sel=no");
    return bytes;
}

// A world-writable, sticky program folder (as /tmp), and a private folder of the user's
// elsewhere that holds the file a planted link points at.
struct Shared {
    TempFolder top;
    QString folder;
    QString db;
    QString mine;
    QString victim;
    QByteArray victimBytes = "the user's own notes\n";

    Shared() {
        own(top.path(), 0, 0755);
        folder = top.file(QStringLiteral("shared"));
        mine = top.file(QStringLiteral("mine"));
        QDir().mkpath(folder);
        QDir().mkpath(mine);
        own(folder, 0, 01777);
        own(mine, Nobody, 0700);
        db = folder + QStringLiteral("/Lanternwick.ini");
        victim = mine + QStringLiteral("/victim.txt");
        top.write(QStringLiteral("mine/victim.txt"), victimBytes);
        own(victim, Nobody, 0600);
    }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // What the saver writes here: the smaller items, or the larger ones it saves.
    QByteArray database(bool large) const {
        return DatabaseFormat::write(saverSlots(large), large, QStringLiteral("3.01"), folder);
    }
    void writeAs(const QString& name, const QByteArray& bytes, uid_t uid, mode_t mode) const {
        top.write(QStringLiteral("shared/") + name, bytes);
        own(file(name), uid, mode);
    }
    void linkAs(const QString& target, const QString& name, uid_t uid) const {
        ASSERT_TRUE(QFile::link(target, file(name)));
        own(file(name), uid, 0);
    }
};

struct PlantCase {
    const char* what;
    bool damagedAtStart;
    std::function<void(Shared&)> plant;
    const char* box; // part of the save's box, or null: saved
    friend void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.what; }
};
class PlantedInSharedFolder : public ::testing::TestWithParam<PlantCase> {};

} // namespace

TEST_P(PlantedInSharedFolder, NeverWritesOutsideTheFolderAndNeverLosesTheItems) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to act as two users";
    const PlantCase& c = GetParam();
    Shared shared;
    const QByteArray valid = shared.database(false);
    const QByteArray old = c.damagedAtStart ? damaged(valid) : valid;
    c.plant(shared);
    if (!QFileInfo(shared.db).isSymLink())
        shared.writeAs(QStringLiteral("Lanternwick.ini"), old, Nobody, 0600);

    const SaverOnce run(shared.folder, true);
    ASSERT_NE(run.exitCode, -1) << "the saver did not end";
    SCOPED_TRACE(run.boxes.toStdString());
    // Whatever happened, the user's file elsewhere is as it was.
    EXPECT_EQ(TempFolder::readFile(shared.victim), shared.victimBytes);
    const QByteArray saved = shared.database(true);
    const bool linked = QFileInfo(shared.db).isSymLink();
    if (c.box) {
        EXPECT_TRUE(run.boxes.contains(QString::fromUtf8(c.box))) << run.boxes.toStdString();
        if (!linked) {
            EXPECT_EQ(TempFolder::readFile(shared.db), old);
        }
    } else {
        EXPECT_FALSE(run.boxes.contains(QStringLiteral("Can NOT Be Saved")))
            << run.boxes.toStdString();
        EXPECT_EQ(TempFolder::readFile(shared.db), saved);
    }
    // A link of the user's own stays a link: its file was written through it.
    if (!c.box && linked) {
        EXPECT_EQ(TempFolder::readFile(shared.mine + QStringLiteral("/items.ini")), saved);
    }
    if (c.damagedAtStart && !c.box) {
        EXPECT_EQ(TempFolder::readFile(shared.file(QStringLiteral("Lanternwick.ini.rejected"))),
                  old);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantedInSharedFolder,
    ::testing::Values(
        PlantCase{
            "another user's link as the database", false,
            [](Shared& s) { s.linkAs(s.victim, QStringLiteral("Lanternwick.ini"), Stranger); },
            "Not followed: the file is a link that another user (4242) made."},
        PlantCase{"the user's own link to a file of theirs", false,
                  [](Shared& s) {
                      s.top.write(QStringLiteral("mine/items.ini"), s.database(false));
                      own(s.mine + QStringLiteral("/items.ini"), Nobody, 0600);
                      s.linkAs(s.mine + QStringLiteral("/items.ini"),
                               QStringLiteral("Lanternwick.ini"), Nobody);
                  },
                  nullptr},
        PlantCase{"another user's link as the rejected copy", true,
                  [](Shared& s) {
                      s.linkAs(s.victim, QStringLiteral("Lanternwick.ini.rejected"), Stranger);
                  },
                  "Lanternwick.ini.rejected is in the way: it is not a file of yours."},
        PlantCase{"another user's folder as the rejected copy", true,
                  [](Shared& s) {
                      QDir().mkpath(s.file(QStringLiteral("Lanternwick.ini.rejected")));
                      own(s.file(QStringLiteral("Lanternwick.ini.rejected")), Stranger, 0755);
                  },
                  "Lanternwick.ini.rejected is in the way: it is not a file of yours."},
        PlantCase{"a hard link to another user's file as the rejected copy", true,
                  [](Shared& s) {
                      s.writeAs(QStringLiteral("theirs"), "theirs", Stranger, 0644);
                      ASSERT_EQ(::link(QFile::encodeName(s.file(QStringLiteral("theirs"))),
                                       QFile::encodeName(
                                           s.file(QStringLiteral("Lanternwick.ini.rejected")))),
                                0);
                  },
                  "Lanternwick.ini.rejected is in the way: it is not a file of yours."},
        PlantCase{"an older rejected copy of the user's own", true,
                  [](Shared& s) {
                      s.writeAs(QStringLiteral("Lanternwick.ini.rejected"), "older", Nobody, 0600);
                  },
                  nullptr}));

namespace {

struct TrustCase {
    const char* what;
    uid_t owner;
    mode_t mode;
    const char* acl; // given to setfacl -m, or null
    const char* why; // what the user is told, or null: AutoStart runs
    friend void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.what; }
};
class AutoStartTrust : public ::testing::TestWithParam<TrustCase> {};

} // namespace

// The real program with AutoStart on and "/EXIT", run by nobody: items that someone else may
// have written are not started, and the program stays for the user to choose them.
TEST_P(AutoStartTrust, StartsOnlyItemsNoOneElseCanHaveWritten) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to act as two users";
    const TrustCase& c = GetParam();
    TempFolder folder;
    Recorder recorder;
    const QString program = folder.installProgram();
    own(folder.path(), 0, 0755);
    QFile(recorder.outputFile()).open(QIODevice::WriteOnly);
    own(recorder.outputFile(), Nobody, 0666);
    SlotArray items;
    items[0] = {QStringLiteral("Marked"), recorder.commandLine(QStringLiteral("ran")), true, true};
    folder.writeDatabase(items, true);
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    own(db, c.owner, c.mode);
    if (c.acl) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"),
                                    {QStringLiteral("-m"), QString::fromLatin1(c.acl), db}),
                  0);
    }
    TempFolder home;
    own(home.path(), Nobody, 0700);

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command = asNobody() << program << QStringLiteral("/EXIT");
    run.start(command.takeFirst(), command);
    ASSERT_TRUE(run.waitForStarted(10000));
    if (c.why) {
        // Told once why, and still running: the notice comes before any item could start.
        QByteArray said;
        while (!said.contains(c.why) && run.waitForReadyRead(30000))
            said += run.readAll();
        EXPECT_TRUE(said.contains(c.why)) << said.constData();
        EXPECT_TRUE(said.contains(QFile::encodeName(db))) << said.constData();
        EXPECT_EQ(run.state(), QProcess::Running);
        EXPECT_TRUE(recorder.waitFor(1, 500).empty());
        run.kill();
        run.waitForFinished(10000);
    } else {
        ASSERT_TRUE(run.waitForFinished(30000)) << "/EXIT did not end the program";
        EXPECT_EQ(recorder.waitFor(1).size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, AutoStartTrust,
    ::testing::Values(TrustCase{"the user's own", Nobody, 0600, nullptr, nullptr},
                      TrustCase{"the administrator's, read-only", 0, 0644, nullptr, nullptr},
                      TrustCase{"another user's", Stranger, 0644, nullptr, "belongs to 4242"},
                      TrustCase{"writable by everyone", Nobody, 0666, nullptr,
                                "may be written by everyone"},
                      TrustCase{"writable by another user through its ACL", Nobody, 0600,
                                "u:4242:rw", "may be written by 4242"},
                      TrustCase{"writable by a shared group", Nobody, 0620, nullptr,
                                "may be written by the group"}));

// Kills at random points of saves written in place (the folder is not the user's, the file
// is): every start after a kill finds the old items or the new ones, and is told when the old
// ones were put back.
TEST(InPlaceKills, EveryKillLeavesTheOldOrTheNewItems) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to save as an ordinary user";
    TempFolder folder;
    TempFolder state;
    own(state.path(), Nobody, 0700);
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    const QByteArray a = folder.database(saverSlots(false), false);
    const QByteArray b = folder.database(saverSlots(true), true);
    folder.write(QStringLiteral("Lanternwick.ini"), a);
    own(db, Nobody, 0600);
    own(folder.path(), 0, 0755);
    int restored = 0;
    // Each kill comes at a random point of one save's time, measured between two saves that
    // the saver reports, so that kills land inside the writes on a fast machine as on a loaded
    // one; trials go on until some have, within a bound.
    int trial = 0;
    for (; trial < 600 && (trial < 150 || restored < 3); ++trial) {
        QProcess saver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
        saver.setProcessEnvironment(env);
        QStringList command = asNobody() << QStringLiteral(LW_SAVER_PATH) << folder.path()
                                         << QStringLiteral("loop");
        saver.start(command.takeFirst(), command);
        ASSERT_TRUE(saver.waitForStarted(30000));
        ASSERT_TRUE(saver.waitForReadyRead(60000)) << "no save completed";
        saver.readAll();
        QElapsedTimer period;
        period.start();
        ASSERT_TRUE(saver.waitForReadyRead(60000)) << "no second save completed";
        const qint64 oneSaveUs = std::max<qint64>(period.nsecsElapsed() / 1000, 1000);
        QThread::usleep(static_cast<unsigned long>(
            QRandomGenerator::global()->bounded(static_cast<quint64>(oneSaveUs))));
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        saver.waitForFinished(30000);
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << "the saver stopped by itself";
        // The next start reads the file: damaged reads are put right first.
        const SaverOnce start(folder.path(), true, {}, "read", state.path());
        const QByteArray now = TempFolder::readFile(db);
        ASSERT_TRUE(now == a || now == b) << "trial " << trial << ": " << now.size() << " bytes";
        ASSERT_FALSE(start.boxes.contains(QStringLiteral("CORRUPTED")) ||
                     start.boxes.contains(QStringLiteral("Input past end")))
            << start.boxes.toStdString();
        restored += start.boxes.contains(QStringLiteral("previous content has been put back"));
        ASSERT_TRUE(QDir(state.file(QStringLiteral("lanternwick")))
                        .entryList({QStringLiteral("*.inplace")}, QDir::Files)
                        .isEmpty())
            << "the kept copy outlived the start that used it";
    }
    // The kills must have hit the writes themselves, or the test shows nothing.
    RecordProperty("trials", trial);
    RecordProperty("restored", restored);
    EXPECT_GT(restored, 0);
}
