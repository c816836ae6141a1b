/*
 * Drives MenuCommands against three fakes. The fixture fills the slots of a MenuModel. A
 * RecordingStarter lists every command line it is asked to start and fails those in its failing
 * list. FakeDialogs records each message shown. mnuItems_Click starts one slot's command line as
 * stored. mnuStartItem_Click walks the slots in ascending order and starts each one that is
 * marked, visible and has a command line; after a failed start's warning the walk goes on.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "FakeDialogs.h"
#include "RecordingStarter.h"
#include "notify/MenuCommands.h"

namespace {

struct MenuFixture : ::testing::Test {
    MenuModel menu;
    RecordingStarter starter;
    FakeDialogs dialogs;
    // commands is declared after menu, starter and dialogs, so those are constructed before it
    // receives them.
    MenuCommands commands{menu, starter, dialogs};

    // A slot is filled as {caption, command line, mark, visible}, both texts converted from UTF-8.
    void put(int k, const char* caption, const char* tag, bool checked, bool visible = true) {
        menu.mnuItems[k] = {QString::fromUtf8(caption), QString::fromUtf8(tag), checked, visible};
    }
};

} // namespace

TEST_F(MenuFixture, ChoosingAnItemStartsItsCommandLineUnchanged) {
    put(3, "Echo", "  /bin/echo a  b", false);
    commands.mnuItems_Click(3);
    // The command line reaches the starter with its leading and inner spaces intact, so no
    // trimming happens on the way.
    EXPECT_EQ(starter.started, QStringList{QStringLiteral("  /bin/echo a  b")});
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(menu.mnuItems[3].Checked); // the mark is not touched
}

TEST_F(MenuFixture, AnItemWithoutCommandLineStartsNothingAndSaysNothing) {
    put(0, "Empty", "", true);
    commands.mnuItems_Click(0);
    commands.mnuStartItem_Click();
    EXPECT_TRUE(starter.started.isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MenuFixture, AFailedLaunchNamesTheItemWithItsAmpersand) {
    // The warning quotes the caption exactly as stored, both the doubled and the single ampersand
    // kept.
    put(1, "Tom && &Jerry", "missing-program", false);
    starter.failing << QStringLiteral("missing-program");
    commands.mnuItems_Click(1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(
        dialogs.shown[0].text,
        QStringLiteral("Error Starting \"Tom && &Jerry\".\r\nChech the Path of the Application."));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Warning!"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
}

TEST_F(MenuFixture, GroupStartGoesInSlotOrderAndOnAfterAFailure) {
    put(0, "First", "first", true);
    put(1, "Unmarked", "unmarked", false);
    put(2, "Hidden", "hidden", true, false);
    put(3, "NoPath", "", true);
    put(7, "Second", "second", true);
    put(27, "Last", "last", true);
    starter.failing << QStringLiteral("first");
    int startedWhenWarned = -1;
    // onShow runs while the warning is up, so it records how many starts the walk had made at that
    // moment.
    dialogs.onShow = [&](const FakeDialogs::Shown&) { startedWhenWarned = starter.started.size(); };
    commands.mnuStartItem_Click();
    // Slots 1 (unmarked), 2 (hidden) and 3 (no command line) are skipped, and 0, 7 and 27 go in
    // ascending order. The failing "first" is still listed because the starter records every
    // attempt.
    EXPECT_EQ(starter.started, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                            QStringLiteral("last")}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("\"First\"")));
    // The group waits at the warning before it goes on.
    EXPECT_EQ(startedWhenWarned, 1);
}

TEST_F(MenuFixture, GroupStartWithNothingMarkedDoesNothing) {
    put(0, "A", "a", false);
    put(1, "B", "b", true, false);
    commands.mnuStartItem_Click();
    EXPECT_TRUE(starter.started.isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
}
