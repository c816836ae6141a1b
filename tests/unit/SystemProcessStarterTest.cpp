/*
 * Runs SystemProcessStarter against real programs. Recorder builds a command line for a helper
 * that records the arguments and working folder it received; waitFor collects those records. The
 * tests check how the starter splits a command line without a shell and that raw bytes survive.
 * They also check which inputs it refuses, the reason it keeps in lastFailure, and how
 * MenuCommands shows that reason and walks a group start with the real starter.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "QtPrinters.h"

#include "FakeDialogs.h"
#include "Recorder.h"
#include "TempFolder.h"
#include "notify/MenuCommands.h"
#include "platform/Files.h"
#include "platform/Processes.h"

TEST(SystemProcessStarter, ArgumentsArriveWholeAndInOrderWithQuoting) {
    Recorder recorder;
    SystemProcessStarter starter;
    // Leading spaces are skipped and single quotes keep "two words" as one argument. Inside double
    // quotes a backslash escapes the quote, giving three "q".
    ASSERT_TRUE(starter.start(QStringLiteral("   ") +
                              recorder.commandLine(QStringLiteral(
                                  "one 'two words' \"three \\\"q\\\"\" $HOME `id` a;b ü"))));
    // waitFor(1) returns once one run is recorded; the size check guards the index below.
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    // No shell: nothing is expanded or substituted, and a semicolon is just a character.
    EXPECT_EQ(runs[0].args,
              (QStringList{QStringLiteral("one"), QStringLiteral("two words"),
                           QStringLiteral("three \"q\""), QStringLiteral("$HOME"),
                           QStringLiteral("`id`"), QStringLiteral("a;b"), QStringLiteral("ü")}));
    // The started program runs in the launcher's current folder.
    EXPECT_EQ(runs[0].cwd, QDir::currentPath());
}

TEST(SystemProcessStarter, BytesThatAreNotUtf8ArriveAsTheyWere) {
    Recorder recorder;
    SystemProcessStarter starter;
    // "caf\xe9" as a Latin-1 file system or another system's file would hold it.
    const QString latin1 = LocalText::decode("caf\xe9");
    ASSERT_TRUE(starter.start(recorder.commandLine(latin1 + QStringLiteral(" 'xé'"))));
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, (QStringList{latin1, QStringLiteral("xé")}));
    EXPECT_EQ(LocalText::encode(runs[0].args.value(0)), QByteArray("caf\xe9"));
}

TEST(SystemProcessStarter, AHashIsAnOrdinaryCharacter) {
    Recorder recorder;
    SystemProcessStarter starter;
    // Outside quotes a backslash escapes the next character, so "\#e" becomes "#e". A lone "#" is
    // an argument, not the start of a comment, so "end" still arrives.
    ASSERT_TRUE(starter.start(
        recorder.commandLine(QStringLiteral("-solid #336699 a#b '#q' \\#e \"#d\" # end"))));
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args,
              (QStringList{QStringLiteral("-solid"), QStringLiteral("#336699"),
                           QStringLiteral("a#b"), QStringLiteral("#q"), QStringLiteral("#e"),
                           QStringLiteral("#d"), QStringLiteral("#"), QStringLiteral("end")}));
}

TEST(SystemProcessStarter, RefusesWhatItCannotStart) {
    // A NUL would silently cut the command line.
    EXPECT_FALSE(SystemProcessStarter().start(QStringLiteral("/bin/true") + QChar(0) +
                                              QStringLiteral(" --never")));
    SystemProcessStarter starter;
    EXPECT_FALSE(starter.start(QStringLiteral("/nonexistent/program --flag")));
    EXPECT_FALSE(starter.start(QStringLiteral("\"unbalanced quote")));
    EXPECT_FALSE(starter.start(QStringLiteral("   ")));
    EXPECT_FALSE(starter.start(QStringLiteral(LW_TEST_TMP))); // a folder, not a program
}

// A failed start says why, in the system's words, so that a missing program, a file that
// may not be run and one that is no program are told apart. (A document opens in its
// default application: the applications' tests hold that.)
TEST(SystemProcessStarter, AFailureKeepsTheSystemsReason) {
    TempFolder folder;
    // A FIFO with mode 0600 exists but has no execute bit, so starting it fails with "Permission
    // denied".
    ASSERT_EQ(mkfifo(folder.file(QStringLiteral("pipe")).toLocal8Bit().constData(), 0600), 0);
    folder.write(QStringLiteral("garbage"), "\x01\x02\x03");
    // Three bytes the system cannot load as a program, marked executable, fail with "Exec format
    // error".
    QFile::setPermissions(folder.file(QStringLiteral("garbage")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case {
        QString line;
        QString reason;
    };
    // An unclosed quote fails before anything is run, and its reason is whatever unreadableLine()
    // returns.
    const Case cases[] = {
        {QStringLiteral("/nonexistent/program"), QStringLiteral("No such file or directory")},
        {folder.file(QStringLiteral("pipe")), QStringLiteral("Permission denied")},
        {folder.file(QStringLiteral("garbage")), QStringLiteral("Exec format error")},
        {QStringLiteral("\"unbalanced"), unreadableLine()},
    };
    SystemProcessStarter starter;
    for (const Case& c : cases) {
        EXPECT_FALSE(starter.start(c.line)) << c.line.toStdString();
        // lastFailure describes the most recent start, so each case replaces the previous reason.
        EXPECT_EQ(starter.lastFailure(), c.reason) << c.line.toStdString();
    }
    MenuModel menu;
    menu.mnuItems[0] = {QStringLiteral("Notes"), folder.file(QStringLiteral("pipe")), false, true};
    FakeDialogs dialogs;
    MenuCommands(menu, starter, dialogs).mnuItems_Click(0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The menu warning adds a blank line, the starter's reason and a full stop after the fixed
    // two-line text.
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Error Starting \"Notes\".\r\nChech the Path of the "
                             "Application.\r\n\r\nPermission denied."));
}

TEST(SystemProcessStarter, AGroupStartLaunchesInSlotOrderAndGoesOnAfterAFailure) {
    Recorder recorder;
    MenuModel menu;
    SystemProcessStarter starter;
    FakeDialogs dialogs;
    // Slot 0 fails first, yet the walk still goes on to slots 2, 5 and 9.
    menu.mnuItems[0] = {QStringLiteral("Broken & Co"), QStringLiteral("/nonexistent/x"), true,
                        true};
    for (int k : {2, 5, 9})
        menu.mnuItems[k] = {QStringLiteral("Item"), recorder.commandLine(QString::number(k)), true,
                            true};
    menu.mnuItems[3] = {QStringLiteral("Unmarked"), recorder.commandLine(QStringLiteral("3")),
                        false, true};
    // Slot 4 is marked but hidden and has an empty caption.
    menu.mnuItems[4] = {QString(), recorder.commandLine(QStringLiteral("4")), true, false};
    MenuCommands(menu, starter, dialogs).mnuStartItem_Click();

    // The three launches are separate processes; their records are expected in slot order.
    const auto runs = recorder.waitFor(3);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].args, QStringList{QStringLiteral("2")});
    EXPECT_EQ(runs[1].args, QStringList{QStringLiteral("5")});
    EXPECT_EQ(runs[2].args, QStringList{QStringLiteral("9")});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(
        dialogs.shown[0].text.startsWith(QStringLiteral("Error Starting \"Broken & Co\".")));
    // The unmarked and the hidden slots were not started.
    EXPECT_EQ(recorder.waitFor(4, 500).size(), 3u);
}
