// Saves by an ordinary user in the set-ups that a shared or private program folder gives, the
// mode a new file has while it is written, and what saves ended part-way leave behind.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "QtPrinters.h"
#include "Saver.h"
#include "TempFolder.h"
#include "database/DatabaseFile.h"

namespace {

// The return value of stat is not checked. On failure the zero-initialized struct comes back, so a
// missing path reads as uid 0, gid 0 and mode 0.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Turns the "01-Sel=1" line into a non-numeric value that the saver rejects at start. A database
// without that text comes back unchanged.
QByteArray corrupted(const QByteArray& valid) {
    QByteArray bytes = valid;
    bytes.replace("01-Sel=1", "01-Sel=yes");
    return bytes;
}

// One set-up for a save made as Nobody. rejectedAtStart means the old file is corrupted and must
// be reported. saved is whether the new content must end up in the file. sameFile is whether the
// inode must stay the same.
struct UserSaveCase {
    const char* what;
    bool folderWritable; // by the user who saves
    bool fileIsTheUsers; // else root's
    mode_t fileMode;
    bool rejectedAtStart;
    bool saved;
    bool sameFile; // written in place
    friend void PrintTo(const UserSaveCase& c, std::ostream* os) { *os << c.what; }
};

class UserSave : public ::testing::TestWithParam<UserSaveCase> {};

} // namespace

TEST_P(UserSave, SavesWhereItMayAndNeverLosesTheItems) {
    // Root is needed to hand the file and folder to another user and then save as that user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to save as another user";
    const UserSaveCase& c = GetParam();
    TempFolder folder;
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    // A successful save always ends with saverSlots(true) and AutoStart on. The old content is
    // either the first database or, for rejected cases, a corrupted one.
    const QByteArray old = c.rejectedAtStart ? corrupted(folder.database(saverSlots(true), false))
                                             : folder.database(saverSlots(false), false);
    folder.write(QStringLiteral("Lanternwick.ini"), old);
    // The file goes to Nobody or root with the case's mode, and the folder to Nobody or root with
    // 0755. Together they decide whether the saving user can write the file, create files beside
    // it, both or neither.
    own(db, c.fileIsTheUsers ? Nobody : 0, c.fileMode);
    own(folder.path(), c.folderWritable ? Nobody : 0, 0755);
    const struct stat before = statOf(db);

    const SaverOnce run(folder.path(), true);
    ASSERT_NE(run.exitCode, -1) << "the saver did not end";
    // The "CORRUPTED" box must appear exactly when the old file was made invalid.
    EXPECT_EQ(run.boxes.contains(QStringLiteral("The File Is CORRUPTED.")), c.rejectedAtStart);

    const struct stat after = statOf(db);
    // Owner and mode are the old file's in every case.
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (c.saved) {
        EXPECT_FALSE(run.boxes.contains(QStringLiteral("Can NOT Be Saved")))
            << run.boxes.toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")),
                  folder.database(saverSlots(true), true));
        // An unchanged inode means the content was written into the existing file. A new inode
        // means a new file took the old one's name.
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
    } else {
        EXPECT_TRUE(
            run.boxes.contains(QStringLiteral("Can NOT Be Saved:\r\n\r\nPermission denied.")))
            << run.boxes.toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")), old);
    }
    // The place where rejected content is kept beside the database, expected only when the file
    // was rejected and the save went through.
    const QString kept = DatabaseFile::rejectedPath(db);
    if (c.rejectedAtStart && c.saved) {
        // The rejected items are kept byte for byte, as private as they were.
        EXPECT_EQ(TempFolder::readFile(kept), old);
        // The kept copy must have the old file's mode, e.g. 0600, so saving it does not widen who
        // can read it.
        EXPECT_EQ(statOf(kept).st_mode, before.st_mode);
    } else {
        EXPECT_FALSE(QFile::exists(kept));
    }
    // No temporary file stays, whichever way the save went.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
              c.rejectedAtStart && c.saved ? 2 : 1);
}

// Worked cases. "Shared folder, own file": the folder is root's, so nothing can be created beside
// the file, but the user owns the 0600 file, so it is written in place and keeps its inode. "A
// file the user may not write": both are root's and the file is 0644, so the save is refused with
// "Permission denied." and the old bytes stay.
INSTANTIATE_TEST_SUITE_P(
    SetUps, UserSave,
    ::testing::Values(
        UserSaveCase{"own folder: replaced", true, true, 0600, false, true, false},
        UserSaveCase{"shared folder, own file: in place", false, true, 0600, false, true, true},
        UserSaveCase{"another user's file: in place, owner kept", true, false, 0666, false, true,
                     true},
        UserSaveCase{"a file the user may not write: refused", false, false, 0644, false, false,
                     false},
        UserSaveCase{"rejected at start: kept beside", true, true, 0600, true, true, false},
        UserSaveCase{"rejected, nowhere to keep it: not overwritten", false, true, 0600, true,
                     false, false}));

TEST(UserSaveFaults, AFullDiskInPlacePutsTheOldContentBack) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to mount a small file system";
    TempFolder folder;
    const QString mount = folder.file(QStringLiteral("small"));
    QDir().mkpath(mount);
    // A 256 KiB tmpfs gives a disk that fills quickly. Without permission to mount, the test is
    // skipped rather than failed.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mount}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString db = mount + QStringLiteral("/Lanternwick.ini");
    TempFolder content;
    const QByteArray old = content.database(saverSlots(false), false);
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    // The database is Nobody's and the mount point root's 0755, so the saver can only write in
    // place, which is the path under test.
    own(db, Nobody, 0600);
    own(folder.path(), 0, 0755);
    own(mount, 0, 0755); // in place: the user may not make files here
    {
        // What is left is far less than the larger content (560 KB).
        QFile filler(mount + QStringLiteral("/filler"));
        // Unbuffered, so the 128 KiB are on the tmpfs before the saver runs. Together with the old
        // file, they leave too little room for the new content.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        ASSERT_EQ(filler.write(QByteArray(128 * 1024, 'x')), 128 * 1024);
    }
    const SaverOnce run(mount, true);
    // Read before unmounting, since the file goes away with the tmpfs.
    const QByteArray now = TempFolder::readFile(db);
    QProcess::execute(QStringLiteral("umount"), {mount});
    // The save must fail with status 1, report ENOSPC in the box, and leave exactly the old bytes
    // in the file.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.boxes.contains(QStringLiteral("Can NOT Be Saved:\r\n\r\nNo space left on device.")))
        << run.boxes.toStdString();
    EXPECT_EQ(now, old);
}

namespace {
struct CreateModeCase {
    const char* what;
    // A value of -1 means no database exists before the save. Otherwise it is the mode given to
    // the existing file.
    int oldMode; // -1: no old file
    mode_t umask;
    mode_t finalMode;
    friend void PrintTo(const CreateModeCase& c, std::ostream* os) { *os << c.what; }
};
class CreateMode : public ::testing::TestWithParam<CreateModeCase> {};
} // namespace

// The mode that the new file is created with, as the kernel was asked for it: nobody else may
// open it before its content is complete.
TEST_P(CreateMode, TheNewFileIsTheOwnersAloneUntilComplete) {
    const CreateModeCase& c = GetParam();
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "needs strace";
    TempFolder folder;
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    if (c.oldMode >= 0) {
        folder.write(QStringLiteral("Lanternwick.ini"), folder.database(saverSlots(false), false));
        ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), static_cast<mode_t>(c.oldMode)), 0);
    }
    const QString trace = folder.file(QStringLiteral("trace"));
    // The saver inherits the umask when it starts, so the test's own mask is set for this run only
    // and restored as soon as the run returns.
    const mode_t oldMask = ::umask(c.umask);
    const SaverOnce run(folder.path(), false,
                        {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-e"),
                         QStringLiteral("trace=open,openat,creat"), QStringLiteral("-o"), trace});
    ::umask(oldMask);
    ASSERT_EQ(run.exitCode, 0) << run.boxes.toStdString();
    const QString log = QString::fromLocal8Bit(TempFolder::readFile(trace));
    // Finds the open or openat call with O_CREAT on the hidden temporary file, named "." +
    // "Lanternwick.ini.lw-" + six alphanumerics. Group 2 is the octal mode because group 1 is the
    // optional "at".
    const QRegularExpression created(QStringLiteral(
        "open(at)?\\(.*\\.Lanternwick\\.ini\\.lw-[A-Za-z0-9]{6}\", [^)]*O_CREAT[^)]*, "
        "(0[0-7]+)\\)"));
    const QRegularExpressionMatch match = created.match(log);
    ASSERT_TRUE(match.hasMatch()) << log.toStdString();
    // The creation mode may have no group or other bits, e.g. 0600 passes and 0644 fails.
    EXPECT_EQ(match.captured(2).toUInt(nullptr, 8) & 077, 0u)
        << "created as " << match.captured(2).toStdString();
    // With no old file, the result is 0666 minus the umask: 022 gives 0644 and 027 gives 0640. An
    // existing file keeps its own mode whatever the umask, e.g. 0640 under umask 077.
    EXPECT_EQ(statOf(db).st_mode & 07777, c.finalMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, CreateMode,
                         ::testing::Values(CreateModeCase{"no old file", -1, 022, 0644},
                                           CreateModeCase{"no old file, umask 027", -1, 027, 0640},
                                           CreateModeCase{"private file", 0600, 022, 0600},
                                           CreateModeCase{"group-readable file", 0640, 077, 0640},
                                           CreateModeCase{"file for everyone", 0666, 022, 0666}));

namespace {
// Returns getfacl's listing without its header, or an empty string if nothing was printed.
QString aclOf(const QString& path) {
    QProcess get;
    get.start(QStringLiteral("getfacl"), {QStringLiteral("--omit-header"), path});
    get.waitForFinished(10000);
    return QString::fromLocal8Bit(get.readAllStandardOutput());
}
} // namespace

// A file whose ACL shuts its group out (the mode shows 0640, the group entry has no rights):
// the new file is created with no group or other bits, takes the ACL before its first byte,
// and ends with the old ACL, so that no group member can open it at any moment.
TEST(SaveAcl, TheOldAclHoldsBeforeTheFirstByte) {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("setfacl")).isEmpty())
        GTEST_SKIP() << "needs strace and setfacl";
    TempFolder folder;
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    folder.write(QStringLiteral("Lanternwick.ini"), folder.database(saverSlots(false), false));
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0640), 0);
    // "g::-" takes all rights from the owning group and "u:65534:r" adds a named user's read. With
    // a named entry, the mode's group bits show the mask rather than the group's own rights.
    ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"),
                                {QStringLiteral("-m"), QStringLiteral("g::-,u:65534:r"), db}),
              0);
    const QString before = aclOf(db);
    ASSERT_TRUE(before.contains(QStringLiteral("group::---"))) << before.toStdString();
    ASSERT_EQ(statOf(db).st_mode & 0777, 0640u); // the mask, shown as the group's bits
    const QString trace = folder.file(QStringLiteral("trace"));
    const SaverOnce run(folder.path(), false,
                        {QStringLiteral("strace"), QStringLiteral("-e"),
                         QStringLiteral("trace=openat,fsetxattr,write"), QStringLiteral("-o"),
                         trace});
    ASSERT_EQ(run.exitCode, 0) << run.boxes.toStdString();
    const QStringList log = QString::fromLocal8Bit(TempFolder::readFile(trace)).split('\n');
    // Captures the creation mode and the returned descriptor. The descriptor ties the later
    // fsetxattr and write lines to the new file.
    const QRegularExpression created(
        QStringLiteral("openat\\(.*\\.Lanternwick\\.ini\\.lw-[A-Za-z0-9]{6}\", "
                       "[^)]*O_CREAT[^)]*, (0[0-7]+)\\) = (\\d+)"));
    qsizetype createdAt = -1, aclAt = -1, firstWrite = -1;
    QString fd;
    // One pass in trace order. Lines before the creation are ignored. After it, the first ACL set
    // and the first write on that descriptor are noted.
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (createdAt < 0) {
            const QRegularExpressionMatch match = created.match(log[i]);
            if (match.hasMatch()) {
                createdAt = i;
                EXPECT_EQ(match.captured(1).toUInt(nullptr, 8) & 077, 0u);
                fd = match.captured(2);
            }
        } else if (aclAt < 0 &&
                   log[i].startsWith(
                       QStringLiteral("fsetxattr(%1, \"system.posix_acl_access\"").arg(fd))) {
            aclAt = i;
        } else if (firstWrite < 0 && log[i].startsWith(QStringLiteral("write(%1,").arg(fd))) {
            firstWrite = i;
        }
    }
    ASSERT_GE(createdAt, 0) << log.join('\n').toStdString();
    ASSERT_GE(aclAt, 0) << "the ACL was never set on the new file";
    ASSERT_GE(firstWrite, 0);
    // The ACL must be set before any byte is written to the file.
    EXPECT_LT(aclAt, firstWrite) << "a byte was written before the ACL was set";
    // After the save, the database's ACL must read exactly as it did before.
    EXPECT_EQ(aclOf(db), before);
}

// Only what a save names its temporary file is taken: never a file that a person named, never
// another user's, never through a link, and beside a linked database only the save's own.
TEST(StaleSaves, OnlyTheUsersOwnLeftoversOfTheDatabaseAreRemoved) {
    TempFolder folder;
    TempFolder elsewhere;
    // The database is a link into another folder, so stale temporaries are looked for beside the
    // link's target, items.ini.
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    elsewhere.write(QStringLiteral("items.ini"), "items");
    ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("items.ini")), db));
    // Stale names have the form "." + target name + ".lw-" + exactly six letters or digits.
    const QStringList stale = {QStringLiteral(".items.ini.lw-a1B2c3"),
                               QStringLiteral(".items.ini.lw-ZZZZZZ")};
    // Each kept name breaks that form: no leading dot, a suffix of three or seven characters, a
    // hyphen in the suffix, or another base name.
    const QStringList kept = {
        QStringLiteral("items.ini.backup"),      QStringLiteral("items.ini.v2copy"),
        QStringLiteral("items.ini.Abc123"),      QStringLiteral(".items.ini.lw-abc"),
        QStringLiteral(".items.ini.lw-abcdefg"), QStringLiteral(".items.ini.lw-ab-def"),
        QStringLiteral(".Other.ini.lw-abcdef"),  QStringLiteral("notes.txt")};
    for (const QString& name : stale + kept)
        elsewhere.write(name, "x");
    // The program's folder holds only the link: files there named after the database stay.
    const QStringList keptHere = {QStringLiteral("Lanternwick.ini.backup"),
                                  QStringLiteral("Lanternwick.ini.Abc123"),
                                  QStringLiteral(".Lanternwick.ini.lw-abcdef")};
    for (const QString& name : keptHere)
        folder.write(name, "x");
    // Not a file, a link to a file of the user's, and another user's file: all stay.
    QDir(elsewhere.path()).mkdir(QStringLiteral(".items.ini.lw-folder"));
    elsewhere.write(QStringLiteral("precious"), "x");
    ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("precious")),
                            elsewhere.file(QStringLiteral(".items.ini.lw-linked"))));
    QStringList alsoKept = kept;
    alsoKept << QStringLiteral(".items.ini.lw-folder") << QStringLiteral(".items.ini.lw-linked")
             << QStringLiteral("precious");
    // Only root can make a file owned by Nobody, so the other-user case runs only as the
    // superuser.
    if (::geteuid() == 0) {
        elsewhere.write(QStringLiteral(".items.ini.lw-theirs"), "x");
        own(elsewhere.file(QStringLiteral(".items.ini.lw-theirs")), Nobody, 0600);
        alsoKept << QStringLiteral(".items.ini.lw-theirs");
    }
    DatabaseFile::removeStaleTemporaries(db);
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(elsewhere.file(name))) << name.toStdString();
    for (const QString& name : alsoKept)
        EXPECT_TRUE(QFileInfo(elsewhere.file(name)).exists() ||
                    QFileInfo(elsewhere.file(name)).isSymLink())
            << name.toStdString();
    for (const QString& name : keptHere)
        EXPECT_TRUE(QFile::exists(folder.file(name))) << name.toStdString();
    // The database's target must keep its content.
    EXPECT_EQ(elsewhere.read(QStringLiteral("items.ini")), "items");
}
