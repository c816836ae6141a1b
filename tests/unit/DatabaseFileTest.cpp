/*
 * Tests how the program loads, saves and hands off its database file Lanternwick.ini in a
 * temporary folder. Each DatabaseFixture starts from an ItemStore that has saved a leftover item
 * and AutoStart and then lost the file, so expectCleared can prove that a failed load wipes both.
 * Loading goes through LoadDatabase and saving through SaveDatabase or replace, with FakeDialogs
 * capturing every box, and RecordingHandlers stands in for the main window to show what runs after
 * loading. Cases that mount tmpfs, change owners or set ACLs skip unless run as the superuser.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

#include "QtPrinters.h"
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "FakeDialogs.h"
#include "TempFolder.h"
#include "core/ModLanternwick.h"
#include "database/Database.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseFormat.h"
#include "items/ItemStore.h"
#include "startup/AutoStart.h"

namespace {

// The main window's two handlers that start-up calls after loading.
struct RecordingHandlers {
    QStringList calls;
    // Records the start and quit callbacks in the order they run and gives back HandOffAutoStart's
    // answer, which the cases below expect to be true only when the program is to end.
    bool handOff(const ItemStore& store, const QString& argumentString) {
        return HandOffAutoStart(
            store, argumentString, [this] { calls << QStringLiteral("start"); },
            [this] { calls << QStringLiteral("quit"); });
    }
};

// Slots 0 and 4 are filled and the rest left empty; the fixed folder "/x" differs from each test's
// folder, yet the tests below still load it without a box.
QByteArray validFile(bool autoStart) {
    SlotArray items;
    items[0] = {QStringLiteral("Editor"), QStringLiteral("editor --new"), true, true};
    items[4] = {QStringLiteral("Shell"), QStringLiteral("xterm"), false, true};
    return DatabaseFormat::write(items, autoStart, QStringLiteral("3.01"), QStringLiteral("/x"));
}

struct DatabaseFixture : ::testing::Test {
    TempFolder folder;
    ModLanternwick mod;
    FakeDialogs dialogs;
    ItemStore store{mod, dialogs};
    // A reference into the store, so what a load fills is seen here, and edits made here are what
    // SaveDatabase writes.
    MenuModel& menu = store.menu();
    RecordingHandlers handlers;

    // The folders are set before replace because replace saves into them; removing the file
    // afterwards leaves each test with no database but with state that a failed load must clear.
    DatabaseFixture() {
        mod.AppFolder = folder.appFolder();
        mod.ProgramFolder = folder.path();
        // Leftovers that every failure must clear: an item and AutoStart, saved and gone.
        SlotArray old;
        old[9] = {QStringLiteral("Old"), QStringLiteral("old"), true, true};
        store.replace(old, true);
        QFile::remove(folder.appFolder() + QStringLiteral("Lanternwick.ini"));
    }

    // Builds the exact load error: the full path in quotes, two CR LF pairs, then the detail; an
    // empty detail gives the prefix that every load error shares.
    QString expectedLoadMessage(const QString& detail) const {
        return QStringLiteral("Error in the Lanternwick Database (\"") + folder.appFolder() +
               QStringLiteral("Lanternwick.ini\"):\r\n\r\n") + detail;
    }

    // Every slot, the first separator and AutoStart must be back to empty defaults, and hand-off
    // must neither report an end nor call either handler.
    void expectCleared() {
        EXPECT_EQ(menu.mnuItems, SlotArray{});
        EXPECT_FALSE(menu.mnuSeparatore1Visible);
        EXPECT_FALSE(store.autoStartOn());
        // Nothing starts after a file that could not be used, "/EXIT" or not.
        EXPECT_FALSE(handlers.handOff(store, QStringLiteral("/EXIT")));
        EXPECT_TRUE(handlers.calls.isEmpty());
    }
};

} // namespace

TEST_F(DatabaseFixture, AMissingFileIsNotReported) {
    menu.mnuStartItemEnabled = true;
    // A missing file shows no box, yet it still clears the leftovers.
    store.LoadDatabase();
    EXPECT_TRUE(dialogs.shown.empty());
    expectCleared();
    EXPECT_TRUE(menu.mnuStartItemEnabled); // left as it was
}

TEST_F(DatabaseFixture, AMalformedFileIsReportedAsCorruptedAndCleared) {
    folder.write(QStringLiteral("Lanternwick.ini"), "not a database\r\n");
    store.LoadDatabase();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, expectedLoadMessage(QStringLiteral("The File Is CORRUPTED.")));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Warning!"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::None);
    expectCleared();
}

TEST_F(DatabaseFixture, AnEmptyFileIsReportedWithThePlatformsWords) {
    folder.write(QStringLiteral("Lanternwick.ini"), "");
    store.LoadDatabase();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              expectedLoadMessage(QStringLiteral("Input past end of file.")));
    expectCleared();
}

TEST_F(DatabaseFixture, AnUnreadableFileIsReportedWithTheOsDescription) {
    // A folder under the database's name makes the open fail, so the message ends with the
    // system's own description rather than CORRUPTED.
    QDir(folder.path()).mkdir(QStringLiteral("Lanternwick.ini"));
    store.LoadDatabase();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(expectedLoadMessage(QString())));
    EXPECT_FALSE(dialogs.shown[0].text.endsWith(QStringLiteral("CORRUPTED.")));
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(QLatin1Char('.')));
    expectCleared();
}

TEST_F(DatabaseFixture, AValidFileFillsTheSlotsAndMenuStates) {
    folder.write(QStringLiteral("Lanternwick.ini"), validFile(false));
    store.LoadDatabase();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(menu.mnuItems[0].Caption, QStringLiteral("Editor"));
    EXPECT_TRUE(menu.mnuItems[4].Visible);
    EXPECT_FALSE(menu.mnuItems[9].Visible);
    EXPECT_TRUE(menu.mnuSeparatore1Visible);
    EXPECT_TRUE(menu.mnuStartItemEnabled);
    EXPECT_FALSE(store.autoStartOn());
    // With AutoStart off, hand-off starts nothing and does not end the program, even though slot 0
    // is filled.
    EXPECT_FALSE(handlers.handOff(store, mod.ArgumentString));
    EXPECT_TRUE(handlers.calls.isEmpty());
}

// One hand-off case: the AutoStart flag saved in the file, the argument string, the expected
// handler calls joined by commas, and whether hand-off reports an end.
struct HandOffCase {
    bool autoStart;
    const char* argument;
    const char* calls;
    bool ends;
    // Names each case by its flag and argument in the test output.
    friend void PrintTo(const HandOffCase& c, std::ostream* os) {
        *os << (c.autoStart ? "AutoStart on, '" : "AutoStart off, '") << c.argument << "'";
    }
};

class HandOff : public DatabaseFixture, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(HandOff, StartsTheMarkedItemsAndHonoursExit) {
    const HandOffCase& c = GetParam();
    folder.write(QStringLiteral("Lanternwick.ini"), validFile(c.autoStart));
    mod.ArgumentString = QString::fromUtf8(c.argument);
    store.LoadDatabase();
    EXPECT_EQ(handlers.handOff(store, mod.ArgumentString), c.ends);
    EXPECT_EQ(handlers.calls.join(QLatin1Char(',')), QString::fromUtf8(c.calls));
}

// Surrounding spaces and lower case still count as the exit switch, but extra words after it do
// not; with AutoStart off even "/EXIT" calls nothing.
INSTANTIATE_TEST_SUITE_P(Switches, HandOff,
                         ::testing::Values(HandOffCase{true, "", "start", false},
                                           HandOffCase{true, " /exit ", "start,quit", true},
                                           HandOffCase{true, "/EXIT now", "start", false},
                                           HandOffCase{false, "/EXIT", "", false}));

TEST_F(DatabaseFixture, ARejectedFileWithAutoStartStartsNothing) {
    QByteArray bytes = validFile(true);
    // One unreadable value turns the whole file into a rejected one, so neither the start nor the
    // quit asked for by /EXIT may follow.
    bytes.replace("00-Sel=1", "00-Sel=X");
    folder.write(QStringLiteral("Lanternwick.ini"), bytes);
    mod.ArgumentString = QStringLiteral("/EXIT");
    store.LoadDatabase();
    EXPECT_FALSE(handlers.handOff(store, mod.ArgumentString))
        << "a rejected file ended the program";
    expectCleared();
}

TEST_F(DatabaseFixture, SaveWritesTheWholeFileFromTheSlots) {
    menu.mnuItems[0] = {QStringLiteral("A"), QStringLiteral("a"), true, true};
    store.replace(menu.mnuItems, true);
    EXPECT_TRUE(dialogs.shown.empty());
    // The saved bytes must equal, byte for byte, the formatter's output for the same slots and
    // AutoStart in this folder.
    EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")), folder.database(menu.mnuItems, true));
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

namespace {

// A refused save must show exactly one error box, with the save-failure prefix and a text ending
// in a full stop, and leave the database as it was, or still absent when before is null.
void expectSaveRefused(DatabaseFixture& f, const QString& dbPath, const QByteArray& before) {
    f.store.SaveDatabase();
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    const FakeDialogs::Shown& box = f.dialogs.shown[0];
    EXPECT_TRUE(
        box.text.startsWith(QStringLiteral("Lanternwick Database (\"") + f.mod.AppFolder +
                            QStringLiteral("Lanternwick.ini\") Can NOT Be Saved:\r\n\r\n")));
    EXPECT_TRUE(box.text.endsWith(QLatin1Char('.')));
    EXPECT_EQ(box.title, QStringLiteral("Lanternwick - Warning!"));
    EXPECT_EQ(box.icon, Dialogs::Icon::Error);
    QFile file(dbPath);
    if (before.isNull()) {
        EXPECT_FALSE(file.exists());
    } else {
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

// A small file system of the test's own; only the superuser may make one.
struct Mount {
    QString path;
    bool ok = false;
    // The folder is made either way, and ok is true only when running as root and mount succeeds,
    // so the destructor unmounts only what this object mounted.
    Mount(const QString& at, const QString& options) : path(at) {
        QDir().mkpath(at);
        ok = geteuid() == 0 &&
             QProcess::execute(QStringLiteral("mount"),
                               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                options, QStringLiteral("tmpfs"), at}) == 0;
    }
    // Changes the options of the existing mount in place, for example turning it read-only while
    // the database is already in it.
    bool remount(const QString& options) const {
        return QProcess::execute(
                   QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("remount,") + options, path}) == 0;
    }
    ~Mount() {
        if (ok)
            QProcess::execute(QStringLiteral("umount"), {path});
    }
};

} // namespace

TEST_F(DatabaseFixture, SavingOverAReadOnlyFileKeepsIt) {
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    const QByteArray before = validFile(false);
    folder.write(QStringLiteral("Lanternwick.ini"), before);
    // Write permission is taken away, so the save is expected to be refused and the original bytes
    // to stay.
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    menu.mnuItems[0] = {QStringLiteral("New"), QStringLiteral("new"), false, true};
    expectSaveRefused(*this, db, before);
}

// Databases on both sides of the write buffer of Qt's file classes (16 KiB): a fault in a
// buffered write shows only when the buffer is flushed.
struct SaveFaultCase {
    // fault picks how the small file system fails, size labels the case, items is how many slots
    // are filled, and a non-zero pathLength gives each command line that many characters.
    enum Fault { DiskFull, FewKiBFree, TurnedReadOnly } fault;
    const char* size;
    int items;
    int pathLength; // 0: an ordinary command line
    friend void PrintTo(const SaveFaultCase& c, std::ostream* os) {
        // The Fault enumerators index this array, so its order must follow theirs.
        static const char* const faults[] = {"full disk", "4 KiB free", "read-only"};
        *os << faults[c.fault] << ", " << c.size;
    }
};

class SaveFault : public DatabaseFixture, public ::testing::WithParamInterface<SaveFaultCase> {
protected:
    // Fills the file system; with room to spare, 4 KiB of it stay free.
    static void fill(const QString& folder, bool leaveRoom) {
        // With leaveRoom, a 4096-byte spare file reserves space before the filler takes the rest;
        // removing the spare afterwards frees exactly that much.
        const QString spare = folder + QStringLiteral("spare");
        if (leaveRoom) {
            QFile f(spare);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(QByteArray(4096, 's')), 4096);
            ASSERT_TRUE(f.flush());
        }
        QFile filler(folder + QStringLiteral("filler"));
        // Unbuffered, so that each failing write shows at once; the loop ends at the first short
        // write, which is when the disk is full.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        if (leaveRoom) {
            ASSERT_TRUE(QFile::remove(spare));
        }
    }
};

TEST_P(SaveFault, ShowsTheBoxAndKeepsTheOldFileUnlessTheNewOneFitsWhole) {
    const SaveFaultCase& c = GetParam();
    // A 64 KiB tmpfs inside the test folder; without root the mount fails and the test is skipped.
    Mount mount(folder.file(QStringLiteral("small")), QStringLiteral("size=64k"));
    if (!mount.ok)
        GTEST_SKIP() << "needs the superuser to mount a small file system";
    // Only AppFolder moves to the mount, while ProgramFolder stays the test folder, and the
    // expected bytes below are built with it.
    mod.AppFolder = mount.path + QLatin1Char('/');
    const QString db = mod.AppFolder + QStringLiteral("Lanternwick.ini");
    const QByteArray before = validFile(false);
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(before), before.size());
        ASSERT_TRUE(f.flush());
    }
    // The 12000- and 20000-character cases put a single command line just under and just over the
    // 16 KiB buffer, while the item counts give files of ordinary lines.
    for (int k = 0; k < c.items; ++k)
        menu.mnuItems[k] = {QStringLiteral("Item number %1").arg(k),
                            c.pathLength ? QString(c.pathLength, QLatin1Char('p'))
                                         : QStringLiteral("/usr/bin/program-%1 --option").arg(k),
                            k % 2 == 0, true};
    // The exact bytes that a successful save would write, worked out before the fault so that the
    // fit check below can use their size.
    const QByteArray after = DatabaseFormat::write(menu.mnuItems, store.autoStartOn(),
                                                   QStringLiteral("3.01"), mod.ProgramFolder);
    if (c.fault == SaveFaultCase::TurnedReadOnly)
        ASSERT_TRUE(mount.remount(QStringLiteral("ro")));
    else
        fill(mod.AppFolder, c.fault == SaveFaultCase::FewKiBFree);
    // A failed ASSERT inside fill only returns from fill, so its fatal failure has to be checked
    // here before going on.
    if (HasFatalFailure())
        return;

    // Only with 4 KiB free and a new file of at most 4096 bytes may the save succeed, and then the
    // whole new file must be there; every other case must be refused and keep the old file.
    if (c.fault == SaveFaultCase::FewKiBFree && after.size() <= 4096) {
        store.SaveDatabase();
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(QFile(db).size(), after.size());
        EXPECT_EQ(TempFolder::readFile(db), after);
    } else {
        expectSaveRefused(*this, db, before);
    }
    // No temporary file is left behind either way.
    const QStringList left = QDir(mod.AppFolder).entryList(QDir::Files);
    // Any name that starts with the database name and a dot counts as a leftover temporary file.
    EXPECT_EQ(left.filter(QStringLiteral("Lanternwick.ini.")), QStringList());
}

// Each of the three faults gets the same four sizes, twelve cases in all.
INSTANTIATE_TEST_SUITE_P(Sizes, SaveFault, ::testing::ValuesIn([] {
                             std::vector<SaveFaultCase> cases;
                             for (auto fault : {SaveFaultCase::DiskFull, SaveFaultCase::FewKiBFree,
                                                SaveFaultCase::TurnedReadOnly}) {
                                 cases.push_back({fault, "3 items", 3, 0});
                                 cases.push_back({fault, "20 items", 20, 0});
                                 cases.push_back({fault, "12000-character command line", 1, 12000});
                                 cases.push_back({fault, "20000-character command line", 1, 20000});
                             }
                             return cases;
                         }()));

namespace {
// Starts a program, waits up to ten seconds and gives its standard output; if it fails, the result
// is whatever it printed, which may be nothing.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}
} // namespace

TEST_F(DatabaseFixture, SpecialFilesAreRefusedWithoutBlocking) {
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    // A FIFO with no writer and a link to /dev/zero, which never ends, must both be refused by
    // kind; the test would hang if either were read.
    for (const char* kind : {"fifo", "device"}) {
        SCOPED_TRACE(kind);
        QFile::remove(db);
        if (QByteArray(kind) == "fifo")
            ASSERT_EQ(::mkfifo(QFile::encodeName(db).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), db));
        // Boxes from the previous kind are cleared, so that each pass must show exactly one.
        dialogs.shown.clear();
        store.LoadDatabase();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  expectedLoadMessage(QStringLiteral("Not a regular file.")));
        expectCleared();
    }
}

TEST_F(DatabaseFixture, NothingPastTheLastLineIsRead) {
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    const QByteArray valid = validFile(false);
    folder.write(QStringLiteral("Lanternwick.ini"), valid);
    // A hole of 1 GiB after the last line costs no disk space, but would be read whole.
    ASSERT_TRUE(QFile::resize(db, qint64(1) << 30));
    // The read may go at most 64 KiB past the valid bytes, far short of the 1 GiB the file claims.
    const DatabaseFile::Read read = DatabaseFile::readAll(db);
    EXPECT_FALSE(read.error.failed());
    EXPECT_TRUE(read.bytes.startsWith(valid));
    EXPECT_LE(read.bytes.size(), valid.size() + 64 * 1024);
    store.LoadDatabase();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(menu.mnuItems[0].Caption, QStringLiteral("Editor"));
}

// A file of 1 GiB with no line end costs an attacker nothing (a hole): it is refused once its
// first line runs past the longest line the program writes, and no more of it is read.
TEST_F(DatabaseFixture, AnEndlessFirstLineIsRefusedWithoutReadingTheFile) {
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    folder.write(QStringLiteral("Lanternwick.ini"), QByteArray());
    ASSERT_TRUE(QFile::resize(db, qint64(1) << 30));
    const DatabaseFile::Read read = DatabaseFile::readAll(db);
    EXPECT_EQ(read.error.number, LwError::Corrupted);
    // The refusal must come within one line's limit plus 64 KiB of reading.
    EXPECT_LE(read.bytes.size(), DatabaseFile::MaxLineBytes + 64 * 1024);
    store.LoadDatabase();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, expectedLoadMessage(QStringLiteral("The File Is CORRUPTED.")));
    expectCleared();
}

// The longest line is the same for both sides: what the program writes, it reads back; a
// longer one is refused before anything on disk changes.
TEST_F(DatabaseFixture, TheLongestLineIsWrittenAndReadAndALongerOneIsNotWritten) {
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    const qsizetype longest = DatabaseFile::MaxLineBytes - 8; // less the "NN-Path=" prefix
    SlotArray items;
    items[0] = {QStringLiteral("Long"), QString(longest, QLatin1Char('x')), false, true};
    ASSERT_FALSE(writeDatabase(db, items, false, QStringLiteral("3.01"), folder.path(), false)
                     .error.failed());
    store.LoadDatabase();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(menu.mnuItems[0].Tag.size(), longest);

    const QByteArray before = folder.read(QStringLiteral("Lanternwick.ini"));
    // One more character takes the line one byte past the limit, so the write must fail with
    // Overflow and leave the file written above unchanged.
    items[0].Tag += QLatin1Char('x');
    const DatabaseWrite write =
        writeDatabase(db, items, false, QStringLiteral("3.01"), folder.path(), false);
    EXPECT_EQ(write.error.number, LwError::Overflow);
    EXPECT_EQ(write.error.description,
              QStringLiteral("A name or command line is longer than 256 KiB"));
    EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")), before);
}

TEST_F(DatabaseFixture, SavingKeepsOwnerModeAclAndAttributes) {
    // As root, the file gets uid and gid 65534, mode 0640, an extended attribute and an ACL entry,
    // and the save must keep all of them on the file it writes.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give the file to another owner";
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    folder.write(QStringLiteral("Lanternwick.ini"), validFile(false));
    const QByteArray name = QFile::encodeName(db);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    // A file system without user extended attributes makes the test skip rather than fail.
    if (::setxattr(name.constData(), "user.origin", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the file system holds no extended attributes";
    ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"),
                                {QStringLiteral("-m"), QStringLiteral("u:daemon:r"), db}),
              0);
    // getfacl -c leaves out the comment header, so the two texts compare only the ACL entries.
    const QString aclBefore = run(QStringLiteral("getfacl"), {QStringLiteral("-c"), db});
    ASSERT_TRUE(aclBefore.contains(QStringLiteral("user:daemon:r--")));

    menu.mnuItems[0] = {QStringLiteral("New"), QStringLiteral("new"), false, true};
    store.SaveDatabase();
    ASSERT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(folder.read(QStringLiteral("Lanternwick.ini")).contains("00-Name=New\r\n"));

    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(run(QStringLiteral("getfacl"), {QStringLiteral("-c"), db}), aclBefore);
    char value[16] = {};
    // getxattr gives the length of the value, 4, with no terminator; the zeroed buffer lets the
    // string comparison work.
    EXPECT_EQ(::getxattr(name.constData(), "user.origin", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

// After a rejected load, the first save keeps the rejected bytes under the database name plus
// ".rejected", in place of any older copy there.
TEST_F(DatabaseFixture, TheFirstSaveAfterARejectedReadKeepsTheRejectedFile) {
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    const QString kept = DatabaseFile::rejectedPath(db);
    EXPECT_EQ(kept, db + QStringLiteral(".rejected"));
    QByteArray typo = validFile(true);
    typo.replace("00-Sel=1", "00-Sel=yes");
    folder.write(QStringLiteral("Lanternwick.ini"), typo);
    folder.write(QStringLiteral("Lanternwick.ini.rejected"), "an older rejected file");
    store.LoadDatabase();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, expectedLoadMessage(QStringLiteral("The File Is CORRUPTED.")));

    menu.mnuItems[0] = {QStringLiteral("New"), QStringLiteral("new"), false, true};
    store.SaveDatabase();
    // The count stays at the one load error, so the save itself showed no box.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // The kept copy now holds the rejected bytes instead of the older text written beforehand.
    EXPECT_EQ(TempFolder::readFile(kept), typo);
    EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")),
              folder.database(menu.mnuItems, false));
    // Later saves overwrite only the program's own file.
    store.SaveDatabase();
    EXPECT_EQ(TempFolder::readFile(kept), typo);

    // A missing file is no rejected one: nothing is kept.
    QFile::remove(kept);
    QFile::remove(db);
    // After a load that found no file, a save must keep nothing, so no .rejected file appears.
    store.LoadDatabase();
    store.SaveDatabase();
    EXPECT_FALSE(QFile::exists(kept));
}

TEST_F(DatabaseFixture, ANewFileFollowsTheUmask) {
    // With umask 027 the new file must come out 0640, which is 0666 with the 027 bits cleared; the
    // old mask is restored right after the save so that later tests are unaffected.
    const mode_t old = ::umask(027);
    store.SaveDatabase();
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(folder.file(QStringLiteral("Lanternwick.ini"))).constData(), &st),
        0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
