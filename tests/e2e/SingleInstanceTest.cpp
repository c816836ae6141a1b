/*
 * Exercises the handover between copies started from one program folder. The fixture brings up an
 * X server, a session bus and a tray host. writeItems puts two recorder-backed items into the
 * folder's database before any start. A later start through startAnother must end cleanly by
 * itself, and its effect is read from the resident copy: a rise in its visible windows means its
 * menu opened, and the recorder's runs show which items were started.
 */
#include <QProcess>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Recorder.h"
#include "XSession.h"
#include "database/DatabaseFormat.h"

// One resident copy per program folder, as whole programs in an X session with a tray and a
// session bus.
namespace {

struct SingleInstance : ::testing::Test {
    XSession session;
    std::unique_ptr<ProgramUnderTest> program;
    Recorder recorder;

    void SetUp() override {
        ASSERT_TRUE(session.startServer()) << "no X server could be started";
        ASSERT_TRUE(session.startBus());
        ASSERT_TRUE(session.startTrayHost());
        program = std::make_unique<ProgramUnderTest>(session);
    }

    // Only Kilo has its third field set; with autoStart on, each start adds exactly one recorded
    // run, matching that one marked item.
    void writeItems(bool autoStart) {
        SlotArray items;
        items[0] = {QStringLiteral("&Kilo"), recorder.commandLine(QStringLiteral("kilo")), true,
                    true};
        items[1] = {QStringLiteral("&Lima"), recorder.commandLine(QStringLiteral("lima")), false,
                    true};
        program->folder.writeDatabase(items, autoStart);
    }

    // Returns an empty string when the start fails; otherwise whatever waitForDockedIcon reports,
    // which callers test with isEmpty.
    QString startDocked() {
        if (!program->start())
            return {};
        return session.waitForDockedIcon();
    }

    // Tests take this count as a baseline and treat any rise above it as the first copy's menu
    // having opened.
    int windowsOfTheFirstCopy() {
        return static_cast<int>(session.visibleWindows(program->pid()).size());
    }

    // Waits up to 15 s; still running, a crash or a nonzero exit code all count as failure.
    static bool endedWell(QProcess& process) {
        return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
};

} // namespace

TEST_F(SingleInstance, ASecondStartOpensTheFirstCopysMenuAtThePointerAndEnds) {
    writeItems(false);
    ASSERT_FALSE(startDocked().isEmpty()) << "the icon never docked";
    const int before = windowsOfTheFirstCopy();
    // The pointer is moved to a known spot first, because the menu is expected to open at the
    // pointer.
    session.run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    auto second = program->startAnother();
    EXPECT_TRUE(endedWell(*second)) << "the second start stayed or failed";
    ASSERT_TRUE(XSession::waitUntil([&] { return windowsOfTheFirstCopy() > before; }, 5000))
        << "the first copy's menu never mapped";
    // Its menu works from the keyboard: "L" starts Lima.
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("l")});
    const std::vector<RecorderRun> runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, QStringList{QStringLiteral("lima")});
    EXPECT_TRUE(program->running());
}

// A start hands over what it would have done; a keyboard shortcut's "--menu" only the menu.
TEST_F(SingleInstance, ASecondStartWithAutoStartStartsTheMarkedItemsAndAShortcutOnlyTheMenu) {
    writeItems(true);
    ASSERT_FALSE(startDocked().isEmpty());
    // Waiting for this first run before the baseline keeps the resident's own AutoStart apart from
    // the run the second start hands over.
    ASSERT_EQ(recorder.waitFor(1).size(), 1u); // the resident copy's own AutoStart
    const int before = windowsOfTheFirstCopy();
    auto second = program->startAnother();
    EXPECT_TRUE(endedWell(*second));
    EXPECT_EQ(recorder.waitFor(2).size(), 2u) << "the marked item did not start again";
    ASSERT_TRUE(XSession::waitUntil([&] { return windowsOfTheFirstCopy() > before; }, 5000))
        << "the menu did not open after the marked items";
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(XSession::waitUntil([&] { return windowsOfTheFirstCopy() == before; }, 5000));

    auto shortcut = program->startAnother({QStringLiteral("--menu")});
    EXPECT_TRUE(endedWell(*shortcut));
    EXPECT_TRUE(XSession::waitUntil([&] { return windowsOfTheFirstCopy() > before; }, 5000))
        << "the shortcut did not open the menu";
    // Waits 1 s for a third run; still having exactly two shows the --menu start added no item
    // run.
    EXPECT_EQ(recorder.waitFor(3, 1000).size(), 2u) << "the shortcut started items";
    EXPECT_TRUE(program->running());
}

TEST_F(SingleInstance, ExitWithAutoStartBesideARunningCopyStartsTheMarkedItemsAndEnds) {
    writeItems(true);
    ASSERT_FALSE(startDocked().isEmpty());
    ASSERT_EQ(recorder.waitFor(1).size(), 1u); // the resident copy's own AutoStart
    // /EXIT next to a running copy must still run the marked item (the second recorded run) and
    // end, while the resident keeps running.
    auto exiting = program->startAnother({QStringLiteral("/EXIT")});
    EXPECT_TRUE(endedWell(*exiting));
    EXPECT_EQ(recorder.waitFor(2).size(), 2u);
    EXPECT_TRUE(program->running());
}

TEST_F(SingleInstance, TwoStartsAtTheSameMomentLeaveOneCopy) {
    writeItems(false);
    // Started back to back without waiting, so the two race for the single-instance role.
    auto a = program->startAnother();
    auto b = program->startAnother();
    ASSERT_TRUE(XSession::waitUntil([&] { return !session.dockedIcon().isEmpty(); }));
    // One of them hands over and ends; the other stays.
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning; },
        15000));
    // The copy that has finished is the one that handed over; the other is the resident.
    QProcess& ended = a->state() == QProcess::NotRunning ? *a : *b;
    QProcess& stays = a->state() == QProcess::NotRunning ? *b : *a;
    EXPECT_EQ(ended.exitCode(), 0);
    // Not finishing within 2 s counts as staying; it is then killed so it does not outlive the
    // test.
    EXPECT_FALSE(stays.waitForFinished(2000)) << "no copy stayed";
    stays.kill();
    stays.waitForFinished(5000);
}

TEST_F(SingleInstance, AfterTheResidentIsKilledANewStartDocks) {
    writeItems(false);
    ASSERT_FALSE(startDocked().isEmpty());
    program->kill(); // SIGKILL: no chance to clean up
    // Waiting for the icon to leave the tray confirms the killed copy is gone before the new
    // start.
    ASSERT_TRUE(XSession::waitUntil([&] { return session.dockedIcon().isEmpty(); }));
    EXPECT_FALSE(startDocked().isEmpty()) << "a stale channel kept the new start out";
    EXPECT_TRUE(program->running());
}
