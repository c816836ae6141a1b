/*
 * End-to-end checks of the program's command-line switches on an X display with a tray host. The
 * fixture starts the X server and the tray before each test and creates the program object only
 * after both are up. Each test then launches the program with switches and judges it by its
 * windows, its docked icon and the files left in its folder.
 */
#include <QFileInfo>
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "XSession.h"

namespace {

struct HelpDesktop : ::testing::Test {
    XSession session;
    std::unique_ptr<ProgramUnderTest> program;

    void SetUp() override {
        ASSERT_TRUE(session.startServer());
        ASSERT_TRUE(session.startTrayHost());
        program = std::make_unique<ProgramUnderTest>(session);
    }
};

} // namespace

TEST_F(HelpDesktop, TheHelpSwitchShowsAboutAndEnterEndsTheProgramWithoutTheDatabase) {
    // A damaged database would be reported if it were read.
    program->folder.write(QStringLiteral("Lanternwick.ini"), "damaged\r\n");
    // The file's text and modification time are captured before the start so that the last two
    // checks can show the program neither rewrote nor touched it.
    const QString db = program->folder.file(QStringLiteral("Lanternwick.ini"));
    const QDateTime written = QFileInfo(db).lastModified();
    ASSERT_TRUE(program->start({QStringLiteral("/?")}));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Information About Lanternwick")))
        << "the About window did not show";
    session.screenshot(QStringLiteral("about"));
    // Only 500 ms are allowed because the warning is expected never to appear, so a longer wait
    // would only slow the test.
    EXPECT_FALSE(session.waitForWindow(QStringLiteral("Lanternwick - Warning!"), 500));
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(program->waitForEnd()) << "the program did not end";
    EXPECT_TRUE(session.dockedIcon().isEmpty());
    EXPECT_EQ(program->folder.read(QStringLiteral("Lanternwick.ini")), QByteArray("damaged\r\n"));
    EXPECT_EQ(QFileInfo(db).lastModified(), written);
}

TEST_F(HelpDesktop, SwitchesCannotBeCombined) {
    // Both switches arrive as one argument with a space inside, not as two arguments, and the test
    // expects the program to ignore it and start normally.
    ASSERT_TRUE(program->start({QStringLiteral("/HELP /EXIT")}));
    EXPECT_TRUE(XSession::waitUntil([&] { return !session.dockedIcon().isEmpty(); }))
        << "no icon in the tray";
    EXPECT_FALSE(session.waitForWindow(QStringLiteral("Information About Lanternwick"), 500));
    EXPECT_TRUE(program->running());
}
