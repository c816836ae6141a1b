#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

#include "QtPrinters.h"
#include <unistd.h>

#include "FakeDialogs.h"
#include "TempFolder.h"
#include "database/Database.h"
#include "database/DatabaseFormat.h"
#include "notify/MainHandlers.h"
#include "startup/ModLanternwick.h"

namespace {

struct RecordingHandlers : MainHandlers {
    QStringList calls;
    void mnuStartItem_Click() override { calls << QStringLiteral("start"); }
    void mnuQuitItem_Click() override { calls << QStringLiteral("quit"); }
};

QByteArray validFile(bool autoStart) {
    SlotArray items;
    items[0] = {QStringLiteral("Editor"), QStringLiteral("editor --new"), true, true};
    items[4] = {QStringLiteral("Shell"), QStringLiteral("xterm"), false, true};
    return DatabaseFormat::write(items, autoStart, QStringLiteral("3.01"), QStringLiteral("/x"));
}

struct DatabaseFixture : ::testing::Test {
    TempFolder folder;
    ModLanternwick mod;
    MenuModel menu;
    FakeDialogs dialogs;
    RecordingHandlers handlers;

    DatabaseFixture() {
        mod.AppFolder = folder.appFolder();
        mod.ProgramFolder = folder.path();
        // Leftovers that every failure must clear.
        menu.mnuItems[9] = {QStringLiteral("Old"), QStringLiteral("old"), true, true};
        menu.mnuSeparatore1Visible = true;
        mod.AutoStartOn = true;
    }

    QString expectedLoadMessage(const QString& detail) const {
        return QStringLiteral("Error in the Lanternwick Database (\"") + folder.appFolder() +
               QStringLiteral("Lanternwick.ini\"):\r\n\r\n") + detail;
    }

    void expectCleared() const {
        EXPECT_EQ(menu.mnuItems, SlotArray{});
        EXPECT_FALSE(menu.mnuSeparatore1Visible);
        EXPECT_FALSE(mod.AutoStartOn);
        EXPECT_TRUE(handlers.calls.isEmpty());
    }
};

} // namespace

TEST_F(DatabaseFixture, AMissingFileIsNotReported) {
    menu.mnuStartItemEnabled = true;
    EXPECT_FALSE(LoadDatabase(mod, menu, dialogs, handlers));
    EXPECT_TRUE(dialogs.shown.empty());
    expectCleared();
    EXPECT_TRUE(menu.mnuStartItemEnabled); // left as it was
}

TEST_F(DatabaseFixture, AMalformedFileIsReportedAsCorruptedAndCleared) {
    folder.write(QStringLiteral("Lanternwick.ini"), "not a database\r\n");
    EXPECT_FALSE(LoadDatabase(mod, menu, dialogs, handlers));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, expectedLoadMessage(QStringLiteral("The File Is CORRUPTED.")));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Warning!"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::None);
    expectCleared();
}

TEST_F(DatabaseFixture, AnEmptyFileIsReportedWithThePlatformsWords) {
    folder.write(QStringLiteral("Lanternwick.ini"), "");
    LoadDatabase(mod, menu, dialogs, handlers);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              expectedLoadMessage(QStringLiteral("Input past end of file.")));
    expectCleared();
}

TEST_F(DatabaseFixture, AnUnreadableFileIsReportedWithTheOsDescription) {
    QDir(folder.path()).mkdir(QStringLiteral("Lanternwick.ini"));
    LoadDatabase(mod, menu, dialogs, handlers);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(expectedLoadMessage(QString())));
    EXPECT_FALSE(dialogs.shown[0].text.endsWith(QStringLiteral("CORRUPTED.")));
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(QLatin1Char('.')));
    expectCleared();
}

TEST_F(DatabaseFixture, AValidFileFillsTheSlotsAndMenuStates) {
    folder.write(QStringLiteral("Lanternwick.ini"), validFile(false));
    EXPECT_FALSE(LoadDatabase(mod, menu, dialogs, handlers));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(menu.mnuItems[0].Caption, QStringLiteral("Editor"));
    EXPECT_TRUE(menu.mnuItems[4].Visible);
    EXPECT_FALSE(menu.mnuItems[9].Visible);
    EXPECT_TRUE(menu.mnuSeparatore1Visible);
    EXPECT_TRUE(menu.mnuStartItemEnabled);
    EXPECT_FALSE(mod.AutoStartOn);
    EXPECT_TRUE(handlers.calls.isEmpty());
}

struct HandOffCase {
    bool autoStart;
    const char* argument;
    const char* calls;
    bool ends;
    friend void PrintTo(const HandOffCase& c, std::ostream* os) {
        *os << (c.autoStart ? "AutoStart on, '" : "AutoStart off, '") << c.argument << "'";
    }
};

class HandOff : public DatabaseFixture, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(HandOff, StartsTheMarkedItemsAndHonoursExit) {
    const HandOffCase& c = GetParam();
    folder.write(QStringLiteral("Lanternwick.ini"), validFile(c.autoStart));
    mod.ArgumentString = QString::fromUtf8(c.argument);
    EXPECT_EQ(LoadDatabase(mod, menu, dialogs, handlers), c.ends);
    EXPECT_EQ(handlers.calls.join(QLatin1Char(',')), QString::fromUtf8(c.calls));
}

INSTANTIATE_TEST_SUITE_P(Switches, HandOff,
                         ::testing::Values(HandOffCase{true, "", "start", false},
                                           HandOffCase{true, " /exit ", "start,quit", true},
                                           HandOffCase{true, "/EXIT now", "start", false},
                                           HandOffCase{false, "/EXIT", "", false}));

TEST_F(DatabaseFixture, ARejectedFileWithAutoStartStartsNothing) {
    QByteArray bytes = validFile(true);
    bytes.replace("00-Sel=1", "00-Sel=X");
    folder.write(QStringLiteral("Lanternwick.ini"), bytes);
    mod.ArgumentString = QStringLiteral("/EXIT");
    EXPECT_FALSE(LoadDatabase(mod, menu, dialogs, handlers));
    expectCleared();
}

TEST_F(DatabaseFixture, SaveWritesTheWholeFileFromTheSlots) {
    menu.mnuItems[0] = {QStringLiteral("A"), QStringLiteral("a"), true, true};
    mod.AutoStartOn = true;
    SaveDatabase(mod, menu, dialogs, QStringLiteral("3.01"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")),
              DatabaseFormat::write(menu.mnuItems, true, QStringLiteral("3.01"), folder.path()));
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

namespace {

void expectSaveRefused(DatabaseFixture& f, const QString& dbPath, const QByteArray& before) {
    SaveDatabase(f.mod, f.menu, f.dialogs, QStringLiteral("3.01"));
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
    Mount(const QString& at, const QString& options) : path(at) {
        QDir().mkpath(at);
        ok = geteuid() == 0 &&
             QProcess::execute(QStringLiteral("mount"),
                               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                options, QStringLiteral("tmpfs"), at}) == 0;
    }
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
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    menu.mnuItems[0] = {QStringLiteral("New"), QStringLiteral("new"), false, true};
    expectSaveRefused(*this, db, before);
}

TEST_F(DatabaseFixture, SavingIntoAFolderThatCannotBeWrittenKeepsTheOldFile) {
    Mount mount(folder.file(QStringLiteral("ro")), QStringLiteral("size=256k"));
    if (!mount.ok)
        GTEST_SKIP() << "needs the superuser to mount a read-only file system";
    mod.AppFolder = mount.path + QLatin1Char('/');
    const QByteArray before = validFile(true);
    {
        QFile f(mod.AppFolder + QStringLiteral("Lanternwick.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    ASSERT_TRUE(mount.remount(QStringLiteral("ro")));
    expectSaveRefused(*this, mod.AppFolder + QStringLiteral("Lanternwick.ini"), before);
}

TEST_F(DatabaseFixture, AFullDiskKeepsTheOldFileByteForByte) {
    Mount mount(folder.file(QStringLiteral("small")), QStringLiteral("size=64k"));
    if (!mount.ok)
        GTEST_SKIP() << "needs the superuser to mount a small file system";
    mod.AppFolder = mount.path + QLatin1Char('/');
    const QString db = mod.AppFolder + QStringLiteral("Lanternwick.ini");
    const QByteArray before = validFile(false);
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        QFile filler(mod.AppFolder + QStringLiteral("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Larger than what is left, so the new file cannot be written whole.
    menu.mnuItems[0] = {QStringLiteral("Big"), QString(20000, QLatin1Char('p')), false, true};
    expectSaveRefused(*this, db, before);
}
