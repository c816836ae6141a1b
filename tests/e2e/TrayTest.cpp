/*
 * End-to-end tests of the program's XEmbed tray icon under a real X server. Each test gets a fresh
 * server from SetUp, may write an item database, then starts a tray host and the program and
 * drives the icon, menu and dialogs with xdotool. Outcomes are read from three places: the count
 * of visible windows owned by the program's process, the runs the recorder logs when an item's
 * command line starts, and the saved Lanternwick.ini. Tests that use writeItems call it before
 * startDocked, so the items are on disk before the program starts.
 */
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Recorder.h"
#include "XSession.h"
#include "database/DatabaseFormat.h"

namespace {

// Members are destroyed in reverse order, so program goes before the session it was built on. If
// the server fails to start, the fatal assertion leaves program null and gtest skips the test
// body.
struct TrayDesktop : ::testing::Test {
    XSession session;
    std::unique_ptr<ProgramUnderTest> program;
    Recorder recorder;

    void SetUp() override {
        ASSERT_TRUE(session.startServer()) << "no X server could be started";
        program = std::make_unique<ProgramUnderTest>(session);
    }

    // Fills slots 0, 2 and 5 and leaves the rest at the array's defaults. The third field is true
    // for Kilo and Mike, the two that Start Selected Items runs, in slot order 0 then 5. Kilo's
    // quoted 'two words' must reach the recorder as a single argument.
    void writeItems() {
        SlotArray items;
        items[0] = {QStringLiteral("&Kilo"),
                    recorder.commandLine(QStringLiteral("kilo 'two words'")), true, true};
        items[2] = {QStringLiteral("&Lima"), recorder.commandLine(QStringLiteral("lima")), false,
                    true};
        items[5] = {QStringLiteral("&Mike"), recorder.commandLine(QStringLiteral("mike")), true,
                    true};
        program->folder.writeDatabase(items, false);
    }

    // Starts the tray host and the program; gives the docked icon, or an empty text.
    QString startDocked() {
        // The short-circuit means the program is never started when the tray host fails, and the
        // empty text makes the caller's emptiness check fail.
        if (!session.startTrayHost() || !program->start())
            return {};
        return session.waitForDockedIcon();
    }

    int visibleWindowCount() {
        return static_cast<int>(session.visibleWindows(program->pid()).size());
    }

    // Presses a mouse button on the icon; true when a pop-up menu window then shows.
    bool pressOpensMenu(const QString& icon, int button) {
        // The count is taken before the click, so only a new window counts as a menu. An already
        // open menu cannot make a press look successful.
        const int before = visibleWindowCount();
        session.run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
                     QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                     QString::number(button)});
        // A press that opens nothing, such as the middle button, returns false only after the full
        // 15 seconds.
        return XSession::waitUntil([&] { return visibleWindowCount() > before; }, 15000);
    }

    void key(const QString& name) {
        session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    }

    void type(const QString& text) {
        session.run(QStringLiteral("xdotool"),
                    {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
    }

    void closeMenu() {
        key(QStringLiteral("Escape"));
        // The result is ignored. A count of exactly 1 is what the tests treat as no menu open. If
        // the menu stays up, the next pressOpensMenu starts from a higher baseline.
        XSession::waitUntil([&] { return visibleWindowCount() == 1; }, 15000);
    }
};

} // namespace

// xdotool numbers the buttons 1 left, 2 middle, 3 right. Each open menu is closed first so that
// the next press starts from one window.
TEST_F(TrayDesktop, TheIconDocksAndLeftAndRightPressesOpenTheMenuButNotTheMiddle) {
    writeItems();
    const QString icon = startDocked();
    ASSERT_FALSE(icon.isEmpty()) << "the icon never docked";

    EXPECT_TRUE(pressOpensMenu(icon, 3));
    session.screenshot(QStringLiteral("tray-menu"));
    closeMenu();
    EXPECT_TRUE(pressOpensMenu(icon, 1));
    closeMenu();
    EXPECT_FALSE(pressOpensMenu(icon, 2));
    EXPECT_TRUE(program->running());
}

// A resident program keeps every library it maps: on X11 it has no use for Wayland's, which
// is found at run time where Qt's Wayland platform has loaded it.
TEST_F(TrayDesktop, OnX11TheResidentProgramMapsNoWaylandLibrary) {
    const QString icon = startDocked();
    ASSERT_FALSE(icon.isEmpty()) << "the icon never docked";
    // The maps are read only after a menu has been drawn, so libraries loaded lazily for drawing
    // are included.
    ASSERT_TRUE(pressOpensMenu(icon, 3)); // and after the menu has been drawn
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program->pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // Guards against reading the wrong process's map, which would pass the two negative checks
    // trivially.
    ASSERT_TRUE(mapped.contains("libQt6Gui")) << "not the program's map";
    EXPECT_FALSE(mapped.contains("libwayland-client"));
    EXPECT_FALSE(mapped.contains("libffi"));
}

TEST_F(TrayDesktop, ADoubleClickWithEitherButtonLeavesTheMenuOpen) {
    writeItems();
    const QString icon = startDocked();
    ASSERT_FALSE(icon.isEmpty()) << "the icon never docked";
    for (const char* button : {"1", "3"}) {
        SCOPED_TRACE(button);
        // Two clicks of the same button 80 ms apart, close enough to form a double click.
        session.run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
                     QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                     QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                     QStringLiteral("80"), QString::fromLatin1(button)});
        EXPECT_TRUE(XSession::waitUntil([&] { return visibleWindowCount() > 1; }, 15000));
        // Still open a while later: the second press did not close it.
        QThread::msleep(500);
        EXPECT_GT(visibleWindowCount(), 1) << "the second press closed the menu";
        closeMenu();
    }
}

TEST_F(TrayDesktop, ItemsStartFromTheKeyboardAndMarkedOnesStartInSlotOrder) {
    writeItems();
    const QString icon = startDocked();
    ASSERT_FALSE(icon.isEmpty()) << "the icon never docked";

    ASSERT_TRUE(pressOpensMenu(icon, 3));
    // Each key picks the entry whose access key, marked with & in its label, is that letter.
    key(QStringLiteral("l")); // "&Lima"
    auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, QStringList{QStringLiteral("lima")});

    ASSERT_TRUE(pressOpensMenu(icon, 1));
    key(QStringLiteral("s")); // "&Start Selected Items"
    // The recorder's runs accumulate, so three means the earlier Lima run plus the two marked
    // items. That is why indices 1 and 2 are checked.
    runs = recorder.waitFor(3);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].args, (QStringList{QStringLiteral("kilo"), QStringLiteral("two words")}));
    EXPECT_EQ(runs[2].args, QStringList{QStringLiteral("mike")});
}

TEST_F(TrayDesktop, AnItemAddedInOptionsIsSavedAndStartsFromTheMenu) {
    const QString icon = startDocked();
    ASSERT_FALSE(icon.isEmpty()) << "the icon never docked";
    ASSERT_TRUE(pressOpensMenu(icon, 3));
    key(QStringLiteral("o")); // "&Options..."
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options")))
        << "the Options window did not open";
    session.screenshot(QStringLiteral("options-empty"));

    key(QStringLiteral("alt+a")); // "&Add..."
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Add Item")))
        << "the Add box did not open";
    type(QStringLiteral("&Nova"));
    key(QStringLiteral("Return"));
    // The new item is selected and the path box has the focus.
    XSession::waitUntil([] { return false; }, 300);
    type(recorder.commandLine(QStringLiteral("nova 'from options'")));
    session.screenshot(QStringLiteral("options"));
    key(QStringLiteral("Return")); // OK

    // The Options window started with no items, so the new one is expected under the first slot's
    // "00-" keys. The file's lines end in CRLF.
    ASSERT_TRUE(XSession::waitUntil([&] {
        return program->folder.read(QStringLiteral("Lanternwick.ini"))
            .contains("00-Name=&Nova\r\n");
    })) << "the database was not written";
    EXPECT_TRUE(program->folder.read(QStringLiteral("Lanternwick.ini"))
                    .contains(("00-Path=" +
                               recorder.commandLine(QStringLiteral("nova 'from options'")) + "\r\n")
                                  .toUtf8()));

    ASSERT_TRUE(pressOpensMenu(icon, 3));
    key(QStringLiteral("n"));
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, (QStringList{QStringLiteral("nova"), QStringLiteral("from options")}));
}

TEST_F(TrayDesktop, BrowsePicksTheItemsProgramFile) {
    // Two executable scripts in one folder. End in the file list moves to the last one, beta, so a
    // saved path ending in beta proves Browse changed it from alpha.
    QDir(program->folder.path()).mkpath(QStringLiteral("tools"));
    const QString tools = program->folder.file(QStringLiteral("tools"));
    for (const char* name : {"alpha", "beta"}) {
        const QString path = tools + QLatin1Char('/') + QString::fromUtf8(name);
        program->folder.write(QStringLiteral("tools/") + QString::fromUtf8(name), "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    SlotArray items;
    items[0] = {QStringLiteral("&Kilo"), tools + QStringLiteral("/alpha"), false, true};
    program->folder.writeDatabase(items, false);
    const QString icon = startDocked();
    ASSERT_FALSE(icon.isEmpty()) << "the icon never docked";
    ASSERT_TRUE(pressOpensMenu(icon, 3));
    key(QStringLiteral("o"));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options")));
    // The Browse title carries the item's raw label, ampersand included, so it only opens once the
    // item is selected.
    key(QStringLiteral("space")); // selects the item that has the focus
    key(QStringLiteral("alt+b"));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options - Browse [&Kilo]")))
        << "the Browse window did not open";
    key(QStringLiteral("alt+f")); // the file list
    key(QStringLiteral("End"));
    session.screenshot(QStringLiteral("browse"));
    key(QStringLiteral("Return")); // OK of the Browse window
    XSession::waitUntil([] { return false; }, 300);
    // The Browse button has the focus again, so Enter would open it once more.
    key(QStringLiteral("alt+o"));
    EXPECT_TRUE(XSession::waitUntil([&] {
        return program->folder.read(QStringLiteral("Lanternwick.ini"))
            .contains(("00-Path=" + tools + QStringLiteral("/beta\r\n")).toUtf8());
    })) << program->folder.read(QStringLiteral("Lanternwick.ini")).toStdString();
}

TEST_F(TrayDesktop, ExitEndsTheProgramAndLeavesNoIcon) {
    const QString icon = startDocked();
    ASSERT_FALSE(icon.isEmpty()) << "the icon never docked";
    ASSERT_TRUE(pressOpensMenu(icon, 3));
    key(QStringLiteral("e")); // "&Exit Lanternwick"
    // Both the process ending and the docked icon's disappearance are checked, since the icon
    // could outlive a hung shutdown.
    EXPECT_TRUE(program->waitForEnd());
    EXPECT_TRUE(session.dockedIcon().isEmpty());
}

TEST_F(TrayDesktop, TheIconDocksWhenTheHostComesLateAndAgainAfterItRestarts) {
    // No host exists yet, so the icon has to dock when the host appears later rather than at the
    // program's start.
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(XSession::waitUntil([&] { return program->running(); }));
    ASSERT_TRUE(session.startTrayHost());
    EXPECT_FALSE(session.waitForDockedIcon().isEmpty()) << "no icon after the host started";

    session.stopTrayHost();
    // On failure, the root window tree is printed to show what is still docked.
    ASSERT_TRUE(XSession::waitUntil([&] { return session.dockedIcon().isEmpty(); }))
        << session
               .run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
               .toStdString();
    ASSERT_TRUE(session.startTrayHost());
    const QString icon = session.waitForDockedIcon();
    ASSERT_FALSE(icon.isEmpty()) << "no icon after the host restarted";
    // After the restart, the icon must still answer a press, not just appear.
    EXPECT_TRUE(pressOpensMenu(icon, 3));
    EXPECT_TRUE(program->running());
}
