// The Windows program's own rules, run under Wine through the real Win32 calls: the folder and
// its backslash, the system code page and CR LF byte for byte, the command-line rules of
// CreateProcess, drive letters, the screen's twips and the all-or-nothing save.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <ostream>
#include <windows.h>

#include "FakeDialogs.h"
#include "QtPrinters.h"
#include "Recorder.h"
#include "TempFolder.h"
#include "database/Database.h"
#include "database/DatabaseFormat.h"
#include "items/ItemStore.h"
#include "notify/MenuCommands.h"
#include "platform/Files.h"
#include "platform/Processes.h"
#include "startup/Program.h"

struct FolderCase {
    const char* folder;
    const char* appFolder;
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.folder; }
};
class AppFolderOf : public ::testing::TestWithParam<FolderCase> {};

TEST_P(AppFolderOf, EndsInOneBackslash) {
    const ModLanternwick mod =
        fixProgramValues(QString::fromLatin1(GetParam().folder), 96, 96, QString());
    EXPECT_EQ(mod.AppFolder, QString::fromLatin1(GetParam().appFolder));
    EXPECT_EQ(mod.ProgramFolder, QString::fromLatin1(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AppFolderOf,
    ::testing::Values(FolderCase{"C:\\Tools", "C:\\Tools\\"}, FolderCase{"C:\\", "C:\\"},
                      FolderCase{"D:\\My Tools\\Lantern", "D:\\My Tools\\Lantern\\"}));

TEST(WindowsScreen, TwipsComeFromTheScreensDotsPerInch) {
    EXPECT_EQ(fixProgramValues(QStringLiteral("C:\\"), 96, 96, QString()).PixelTwipsX, 15);
    EXPECT_EQ(fixProgramValues(QStringLiteral("C:\\"), 120, 120, QString()).PixelTwipsY, 12);
    EXPECT_EQ(fixProgramValues(QStringLiteral("C:\\"), 144, 144, QString()).PixelTwipsX, 10);
}

// What the system's ANSI code page holds is read and written back unchanged, with CR LF.
TEST(WindowsDatabase, ANameInTheSystemCodePageSurvivesALoadAndASave) {
    ASSERT_EQ(GetACP(), 1252u) << "the test's Wine runs in an English locale";
    TempFolder folder;
    ModLanternwick mod = fixProgramValues(QDir::toNativeSeparators(folder.path()), 96, 96, {});
    SlotArray items;
    items[0] = {LocalText::decode("Caf\xe9"), LocalText::decode("notepad.exe \"r\xe9sum\xe9.txt\""),
                true, true};
    const QByteArray bytes =
        DatabaseFormat::write(items, true, QStringLiteral("3.01"), mod.ProgramFolder);
    ASSERT_TRUE(bytes.contains("00-Name=Caf\xe9\r\n"));
    folder.write(QStringLiteral("Lanternwick.ini"), bytes);

    FakeDialogs dialogs;
    ItemStore store(mod, dialogs);
    store.LoadDatabase();
    ASSERT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(store.items()[0].Caption, QStringLiteral("Caf\u00e9"));
    store.SaveDatabase();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")), bytes);
    // The header names the folder as Windows does.
    EXPECT_TRUE(bytes.contains("[Lanternwick v3.01 by Vutro - " +
                               QDir::toNativeSeparators(folder.path()).toLocal8Bit() + "]\r\n"));
}

TEST(WindowsDatabase, AReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    ModLanternwick mod = fixProgramValues(QDir::toNativeSeparators(folder.path()), 96, 96, {});
    folder.write(QStringLiteral("Lanternwick.ini"), "old\r\n");
    const QString db = folder.file(QStringLiteral("Lanternwick.ini"));
    ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(db).utf16()),
                                   FILE_ATTRIBUTE_READONLY));
    FakeDialogs dialogs;
    ItemStore store(mod, dialogs);
    store.menu().mnuItems[0] = {QStringLiteral("New"), QStringLiteral("new.exe"), false, true};
    store.SaveDatabase();
    SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(db).utf16()),
                       FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("Can NOT Be Saved")));
    EXPECT_EQ(folder.read(QStringLiteral("Lanternwick.ini")), QByteArray("old\r\n"));
}

struct LineCase {
    const char* line;
    QStringList words;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }
};
class CommandLineWords : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineWords, AreReadAsTheCRunTimeReadsThem) {
    QStringList words;
    ASSERT_TRUE(splitCommandLine(QString::fromLatin1(GetParam().line), &words));
    EXPECT_EQ(words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineWords,
    ::testing::Values(
        LineCase{"notepad.exe a.txt", {QStringLiteral("notepad.exe"), QStringLiteral("a.txt")}},
        LineCase{"\"C:\\Program Files\\App\\app.exe\" /x",
                 {QStringLiteral("C:\\Program Files\\App\\app.exe"), QStringLiteral("/x")}},
        LineCase{"app.exe \"two words\"", {QStringLiteral("app.exe"), QStringLiteral("two words")}},
        LineCase{"app.exe $HOME ~ %PATH%",
                 {QStringLiteral("app.exe"), QStringLiteral("$HOME"), QStringLiteral("~"),
                  QStringLiteral("%PATH%")}}));

TEST(WindowsCommandLine, APathWithSpacesIsQuoted) {
    EXPECT_EQ(quoteForCommandLine(QStringLiteral("C:\\Program Files\\a.exe")),
              QStringLiteral("\"C:\\Program Files\\a.exe\""));
    EXPECT_EQ(quoteForCommandLine(QStringLiteral("C:\\Tools\\a.exe")),
              QStringLiteral("C:\\Tools\\a.exe"));
}

namespace {

// The recorder's command line, as the system reads one, with these words after it.
QString recorderLine(const Recorder& recorder, const QString& words) {
    return QLatin1Char('"') + QDir::toNativeSeparators(recorder.program()) +
           QStringLiteral("\" \"") + QDir::toNativeSeparators(recorder.outputFile()) +
           QStringLiteral("\" ") + words;
}

// The one warning shown: it names the item, then gives the system's own words on a line of
// their own.
void expectWarningWithReason(const FakeDialogs& dialogs, const char* item) {
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QString warning = QStringLiteral("Error Starting \"") + QString::fromUtf8(item) +
                            QStringLiteral("\".\r\nChech the Path of the Application.\r\n\r\n");
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(warning)) << dialogs.shown[0].text.toStdString();
    EXPECT_GT(dialogs.shown[0].text.size(), warning.size() + 1);
}

// The real starter behind the menu's commands, with the recorder as a program to start.
struct WindowsLaunch : ::testing::Test {
    Recorder recorder;
    MenuModel menu;
    SystemProcessStarter starter;
    FakeDialogs dialogs;
    MenuCommands commands{menu, starter, dialogs};

    // Chooses the item and waits for the recorder to note its start.
    std::vector<RecorderRun> chooseRecorded(int index) {
        commands.mnuItems_Click(index);
        return recorder.waitFor(1);
    }
};

} // namespace

// CreateProcess starts the program with its arguments; a program that is not there gets the
// warning that names the item.
TEST_F(WindowsLaunch, CreateProcessStartsTheItemOrTheWarningNamesIt) {
    menu.mnuItems[0] = {QStringLiteral("Rec"),
                        recorderLine(recorder, QStringLiteral("one \"two words\"")), false, true};
    menu.mnuItems[1] = {QStringLiteral("Gone"), QStringLiteral("C:\\no\\such\\program.exe"), false,
                        true};
    const auto runs = chooseRecorded(0);
    ASSERT_EQ(runs.size(), 1u) << starter.lastFailure().toStdString();
    EXPECT_EQ(runs[0].args, (QStringList{QStringLiteral("one"), QStringLiteral("two words")}));
    EXPECT_TRUE(dialogs.shown.empty());
    commands.mnuItems_Click(1);
    expectWarningWithReason(dialogs, "Gone");
}

// A document opens with the application the system has for its kind (here one of the test's
// own, for a kind of file of its own, in the classes root where Wine looks for it), as
// Explorer opens it; an address of a kind nothing handles gets the warning with the system's
// reason.
TEST_F(WindowsLaunch, ADocumentOpensWithItsApplicationAndAnUnhandledAddressSaysWhy) {
    QSettings classes(QStringLiteral("HKEY_CLASSES_ROOT"), QSettings::NativeFormat);
    classes.setValue(QStringLiteral(".lwtestdoc/."), QStringLiteral("LanternwickTestDocument"));
    classes.setValue(QStringLiteral("LanternwickTestDocument/shell/open/command/."),
                     recorderLine(recorder, QStringLiteral("\"%1\"")));
    classes.sync();
    TempFolder folder;
    folder.write(QStringLiteral("notes.lwtestdoc"), "notes");
    const QString document =
        QDir::toNativeSeparators(folder.file(QStringLiteral("notes.lwtestdoc")));
    menu.mnuItems[0] = {QStringLiteral("Notes"), QLatin1Char('"') + document + QLatin1Char('"'),
                        false, true};
    menu.mnuItems[1] = {QStringLiteral("Nowhere"), QStringLiteral("lanternwick-nowhere:x"), false,
                        true};
    const auto runs = chooseRecorded(0);
    classes.remove(QStringLiteral(".lwtestdoc"));
    classes.remove(QStringLiteral("LanternwickTestDocument"));
    ASSERT_EQ(runs.size(), 1u) << starter.lastFailure().toStdString();
    ASSERT_EQ(runs[0].args.size(), 1);
    EXPECT_EQ(runs[0].args[0].toLower(), document.toLower());
    EXPECT_TRUE(dialogs.shown.empty());

    commands.mnuItems_Click(1);
    expectWarningWithReason(dialogs, "Nowhere");
}

TEST(WindowsDrives, TheListHoldsTheDriveLetters) {
    const QStringList drives = Volumes::list();
    EXPECT_TRUE(drives.contains(QStringLiteral("C:\\"), Qt::CaseInsensitive))
        << drives.join(QLatin1Char(' ')).toStdString();
    for (const QString& drive : drives)
        EXPECT_TRUE(drive.size() >= 2 && drive.at(1) == QLatin1Char(':')) << drive.toStdString();
}
