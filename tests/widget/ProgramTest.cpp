/*
 * Runs the whole program through Main with fake dialogs, item starter, desktop, residence, clock
 * and tray, then checks what was shown, started, written or handed over. Each test writes a
 * database into the fixture's folder if it needs one, builds a Program with make and one
 * command-line argument, and calls Main. Main returning true means the program ended; false means
 * it stays resident. The parameterised suites cover stale save files and starts beside a running
 * copy from the same folder. The other tests cover the menu's layout, quitting, and requests that
 * later starts send to the resident copy.
 */
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Controls.h"
#include "FakeClock.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "FakeResidence.h"
#include "FakeTray.h"
#include "RecordingStarter.h"
#include "TempFolder.h"
#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"
#include "core/Clock.h"
#include "database/DatabaseFormat.h"
#include "notify/ItemIcons.h"
#include "notify/NotifyIcon.h"
#include "notify/PopupMenu.h"
#include "notify/TrayController.h"
#include "options/FrmLanternwick.h"
#include "startup/Program.h"

namespace {

struct ProgramFixture : ::testing::Test {
    TempFolder folder;
    FakeDialogs dialogs;
    RecordingStarter starter;
    FakeDesktop desktop;
    FakeResidence residence;
    FakeClock clock;
    // Given to FakeTray::factory by address. As a QPointer it becomes null if that tray object is
    // destroyed, so a stale tray is never reached through it.
    QPointer<FakeTray> tray;

    // Each call builds a fresh Program over the same folder and the same fakes. What one program
    // writes, starts or records therefore stays visible to the next one built in the same test, as
    // in the AutoStart loop below.
    std::unique_ptr<Program> make(const QString& argument) {
        return std::make_unique<Program>(fixProgramValues(folder.path(), 96, 96, argument), dialogs,
                                         starter, desktop, residence, clock,
                                         FakeTray::factory(&tray));
    }

    // Slot 2 is marked and slot 5 is not. The tests rely on this: starting the marked items starts
    // only "two", and the menu shows "&Two" checked.
    void writeDatabase(bool autoStart) {
        SlotArray items;
        items[2] = {QStringLiteral("&Two"), QStringLiteral("two"), true, true};
        items[5] = {QStringLiteral("Five"), QStringLiteral("five"), false, true};
        folder.writeDatabase(items, autoStart);
    }
};

} // namespace

// The database is written without AutoStart, so Main stays resident and starts nothing. Slot 3 was
// never filled, so its entry is hidden.
TEST_F(ProgramFixture, StartUpLoadsTheItemsAndEnablesOptionsAndAboutLast) {
    writeDatabase(false);
    auto program = make(QString());
    EXPECT_FALSE(program->Main());
    const PopupMenu* menu = program->tray->mnuMain();
    EXPECT_TRUE(menu->mnuItems[2]->isVisible());
    EXPECT_EQ(menu->mnuItems[2]->text(), QStringLiteral("&Two"));
    EXPECT_TRUE(menu->mnuItems[2]->isChecked());
    EXPECT_FALSE(menu->mnuItems[3]->isVisible());
    EXPECT_TRUE(menu->mnuStartItem->isEnabled());
    EXPECT_TRUE(menu->mnuSeparatore1->isVisible());
    EXPECT_TRUE(menu->mnuOptionsItem->isEnabled());
    EXPECT_TRUE(menu->mnuAboutItem->isEnabled());
    EXPECT_FALSE(program->frmLanternwick->isVisible());
    EXPECT_FALSE(program->tray->optionsShowing());
    // A picture for every size panels use, so that none is scaled from another.
    EXPECT_EQ(program->frmLanternwick->windowIcon().availableSizes(),
              (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    EXPECT_TRUE(starter.started.isEmpty());
    // A program that stays in the tray never builds a window's controls.
    EXPECT_FALSE(program->frmLanternwick->built());
    EXPECT_FALSE(program->frmAbout->built());
    EXPECT_FALSE(program->frmBrowse->built());
}

// The warning box is answered here, so the program would go on to end if it honoured
// "/EXIT" after a file it could not use.
TEST_F(ProgramFixture, ARejectedFileWithAutoStartAndExitStartsNothingAndStays) {
    // The marked slot-2 entry is written with AutoStart on, then its selection value is made
    // unreadable. The file is rejected as corrupted while "/EXIT" is given.
    SlotArray items;
    items[2] = {QStringLiteral("Two"), QStringLiteral("two"), true, true};
    QByteArray bytes = folder.database(items, true);
    bytes.replace("02-Sel=1", "02-Sel=X");
    folder.write(QStringLiteral("Lanternwick.ini"), bytes);
    auto program = make(QStringLiteral("/EXIT"));
    // The warning is answered, yet the program neither starts anything nor ends, and Options stays
    // enabled.
    EXPECT_FALSE(program->Main()) << "the program ended";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(QStringLiteral("The File Is CORRUPTED.")));
    EXPECT_TRUE(starter.started.isEmpty());
    EXPECT_TRUE(program->tray->mnuMain()->mnuOptionsItem->isEnabled());
}

// The argument carries spaces on both sides; the help switch is still recognised.
TEST_F(ProgramFixture, TheHelpPathShowsAboutModallyThenEndsWithoutReadingTheDatabase) {
    writeDatabase(true);
    auto program = make(QStringLiteral(" /h "));
    bool aboutWasModal = false;
    bool iconWasPresent = false;
    // A zero-delay timer fires only once About's modal loop is running. It records modality and
    // the icon's presence from inside that loop, then presses OK so that Main can return.
    QTimer::singleShot(0, [&] {
        aboutWasModal = program->frmAbout->isVisible() && program->frmAbout->isModal();
        iconWasPresent = program->tray->notifyIcon()->present();
        press(*program->frmAbout, "cmdOK");
    });
    // Returns true: the help path ends the program, and the tray is unloaded with its icon
    // removed.
    EXPECT_TRUE(program->Main());
    EXPECT_TRUE(aboutWasModal);
    EXPECT_TRUE(iconWasPresent);
    EXPECT_TRUE(program->tray->unloaded());
    EXPECT_FALSE(program->tray->notifyIcon()->present());
    EXPECT_TRUE(starter.started.isEmpty());
    const PopupMenu* menu = program->tray->mnuMain();
    EXPECT_FALSE(menu->mnuOptionsItem->isEnabled());
    EXPECT_FALSE(menu->mnuItems[2]->isVisible()); // the database was not read
}

TEST_F(ProgramFixture, ExitClosesTheOtherWindowsAndRemovesTheIcon) {
    auto program = make(QString());
    ASSERT_FALSE(program->Main());
    program->tray->mnuMain()->mnuAboutItem->trigger();
    EXPECT_TRUE(program->frmAbout->isVisible());
    QSignalSpy ended(program->tray.get(), &TrayController::programEnded);
    program->tray->mnuMain()->mnuQuitItem->trigger();
    // Quitting emits programEnded exactly once, synchronously, before trigger returns.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(program->frmAbout->isVisible());
    EXPECT_FALSE(program->tray->notifyIcon()->present());
}

TEST_F(ProgramFixture, AQuitRequestEndsTheProgramUnlessTheUserIsInTheMiddleOfSomething) {
    auto program = make(QString());
    ASSERT_FALSE(program->Main());
    QSignalSpy ended(program->tray.get(), &TrayController::programEnded);
    // Options open: its edits would be lost.
    program->tray->mnuMain()->mnuOptionsItem->trigger();
    ASSERT_TRUE(program->tray->optionsShowing());
    EXPECT_FALSE(residence.askToQuit());
    press(*program->frmLanternwick, "cmdCancel");
    // A modal box open: the handler that opened it waits for its answer.
    QDialog box;
    bool duringBox = true;
    // With the box as context, the timer runs inside box.exec's loop, so askToQuit is asked while
    // the modal box waits for its answer.
    QTimer::singleShot(0, &box, [&] {
        duringBox = residence.askToQuit();
        box.reject();
    });
    box.exec();
    EXPECT_FALSE(duringBox);
    EXPECT_EQ(ended.count(), 0);
    // At rest: it ends, once the answer has gone out.
    EXPECT_TRUE(residence.askToQuit());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(ended.wait(5000));
    EXPECT_FALSE(program->tray->notifyIcon()->present());
}

// One start: its argument, the AutoStart flag, whether this copy is the folder's resident copy,
// and whether the half-done save must be gone afterwards.
struct StaleCase {
    const char* argument;
    bool autoStart;
    bool resident;
    bool removed;
    friend void PrintTo(const StaleCase& c, std::ostream* os) {
        *os << "'" << c.argument << "'" << (c.resident ? "" : ", another copy runs");
    }
};
class StaleSavesAtStart : public ProgramFixture, public ::testing::WithParamInterface<StaleCase> {};

// Only the folder's resident copy saves, so only it may take what a save left half-done.
TEST_P(StaleSavesAtStart, AreRemovedByTheResidentCopyOnly) {
    const StaleCase& c = GetParam();
    writeDatabase(c.autoStart);
    // The dotted ".lw-" name is a leftover of an interrupted save. The file without that prefix
    // counts as the user's own and must survive every case.
    folder.write(QStringLiteral(".Lanternwick.ini.lw-Ab12Cd"), "half a save");
    folder.write(QStringLiteral("Lanternwick.ini.Ab12Cd"), "the user's");
    residence.resident = c.resident;
    auto program = make(QString::fromLatin1(c.argument));
    program->Main();
    EXPECT_EQ(QFile::exists(folder.file(QStringLiteral(".Lanternwick.ini.lw-Ab12Cd"))), !c.removed);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Lanternwick.ini.Ab12Cd"))));
}

// A plain resident start removes the leftover, and a non-resident one does not. "/EXIT" with
// AutoStart only starts and ends, so the leftover stays. "/EXIT" without AutoStart stays like a
// plain start, so it removes it.
INSTANTIATE_TEST_SUITE_P(Starts, StaleSavesAtStart,
                         ::testing::Values(StaleCase{"", false, true, true},
                                           StaleCase{"", false, false, false},
                                           StaleCase{"/EXIT", true, true, false},
                                           StaleCase{"/EXIT", false, true, true}));

TEST_F(ProgramFixture, ThePopUpMenuHasItsEntriesInOrderAndChoosingKeepsTheMark) {
    writeDatabase(false);
    auto program = make(QString());
    ASSERT_FALSE(program->Main());
    PopupMenu* menu = program->tray->mnuMain();
    const QList<QAction*> entries = menu->entries();
    // 35 entries: Cancel, Start Selected Items and a separator, then the 28 slots at indices 3 to
    // 30, then a separator, Options, About and Exit (3 + 28 + 4).
    ASSERT_EQ(entries.size(), 35);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("&Start Selected Items"));
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3], menu->mnuItems[0]);
    EXPECT_EQ(entries[30], menu->mnuItems[27]);
    EXPECT_TRUE(entries[31]->isSeparator());
    EXPECT_EQ(entries[32]->text(), QStringLiteral("&Options..."));
    EXPECT_EQ(entries[33]->text(), QStringLiteral("&About Lanternwick..."));
    EXPECT_EQ(entries[34]->text(), QStringLiteral("&Exit Lanternwick"));
    EXPECT_EQ(menu->title(), QStringLiteral("&Main"));

    // Choosing an entry starts its item whether it is marked or not. The mark is left as it was,
    // both on the action and in the tray's model.
    menu->mnuItems[2]->trigger(); // marked
    menu->mnuItems[5]->trigger(); // not marked
    EXPECT_EQ(starter.started, (QStringList{QStringLiteral("two"), QStringLiteral("five")}));
    EXPECT_TRUE(menu->mnuItems[2]->isChecked());
    EXPECT_FALSE(menu->mnuItems[5]->isChecked());
    EXPECT_TRUE(program->tray->menu().mnuItems[2].Checked);

    // Starts only the marked slot 2, so "two" is appended and the total becomes 3.
    menu->mnuStartItem->trigger();
    EXPECT_EQ(starter.started.last(), QStringLiteral("two"));
    EXPECT_EQ(starter.started.size(), 3);
}

// A menu built from an empty model. Only Exit stays enabled, so the program can always be left.
TEST(PopupMenuStates, AnEmptyMenuShowsOnlyTheCommands) {
    MenuModel model;
    FakeDesktop desktop;
    ItemIcons icons(desktop, desktop, Clock::system(), 0);
    PopupMenu menu(model, icons);
    int shown = 0;
    for (QAction* a : menu.actions())
        shown += a->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 6); // Cancel, Start Selected Items, a separator, Options, About, Exit
    EXPECT_FALSE(menu.mnuStartItem->isEnabled());
    EXPECT_FALSE(menu.mnuOptionsItem->isEnabled());
    EXPECT_FALSE(menu.mnuAboutItem->isEnabled());
    EXPECT_TRUE(menu.mnuQuitItem->isEnabled());
}

// Beside a running copy from the same folder, a start that would only stay resident hands
// over before it shows, reads or writes anything; "/EXIT" still does its work first.
struct HandOverCase {
    const char* name;
    const char* argument;
    bool autoStart;
    // True only for a start that would stay resident. Starts that just start and end never ask the
    // running copy.
    bool asksTheResident; // only a start that would stay asks
    bool startsMarked;
    Residence::Request request; // what it hands over
    friend void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }
};

class HandOver : public ProgramFixture, public ::testing::WithParamInterface<HandOverCase> {};

// A non-resident fake stands for another copy already holding the folder. Every case must end this
// start and show no dialog.
TEST_P(HandOver, BesideARunningCopy) {
    const HandOverCase& c = GetParam();
    writeDatabase(c.autoStart);
    residence.resident = false;
    auto program = make(QString::fromLatin1(c.argument));
    EXPECT_TRUE(program->Main()) << "a second copy stayed";
    EXPECT_EQ(residence.claims, c.asksTheResident ? 1 : 0);
    if (c.asksTheResident) {
        EXPECT_EQ(residence.lastRequest, c.request);
    }
    EXPECT_EQ(starter.started, c.startsMarked ? QStringList{QStringLiteral("two")} : QStringList{});
    // The window may never have been built, because a handover can come before anything is shown;
    // only where it was built is the tray checked for unloading.
    if (program->frmLanternwick) {
        EXPECT_TRUE(program->tray->unloaded());
        EXPECT_FALSE(program->tray->notifyIcon()->present());
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// "--help" counts as any other argument and hands over Start. " --menu " hands over Menu. " /exit
// " with AutoStart starts "two" and ends without asking. "/EXIT" without AutoStart would stay, so
// it asks, handing over Menu.
INSTANTIATE_TEST_SUITE_P(
    Starts, HandOver,
    ::testing::Values(
        HandOverCase{"Plain", "", true, true, false, Residence::Request::Start},
        HandOverCase{"AnyOtherArgument", "--help", false, true, false, Residence::Request::Start},
        HandOverCase{"MenuShortcut", " --menu ", true, true, false, Residence::Request::Menu},
        HandOverCase{"ExitWithAutoStart", " /exit ", true, false, true, Residence::Request::Start},
        HandOverCase{"ExitWithoutAutoStart", "/EXIT", false, true, false,
                     Residence::Request::Menu}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) {
        // Names each instance after its case, so a failure reads as for example
        // "Starts/HandOver.BesideARunningCopy/MenuShortcut".
        return std::string(info.param.name);
    });

TEST_F(ProgramFixture, APlainStartBesideARunningCopyBuildsNoWindow) {
    residence.resident = false;
    auto program = make(QString());
    EXPECT_TRUE(program->Main());
    EXPECT_EQ(program->frmLanternwick, nullptr);
    // The database file was never created: a null read means nothing was written to the folder.
    EXPECT_TRUE(folder.read(QStringLiteral("Lanternwick.ini")).isNull());
}

// "/?" is a help switch, so About is answered and the program ends without ever claiming
// residence.
TEST_F(ProgramFixture, TheHelpSwitchesNeverAskForAResident) {
    residence.resident = false;
    auto program = make(QStringLiteral("/?"));
    QTimer::singleShot(0, [&] { press(*program->frmAbout, "cmdOK"); });
    EXPECT_TRUE(program->Main());
    EXPECT_EQ(residence.claims, 0);
}

// A later start hands over what a start does: the resident copy starts the marked items
// when AutoStart is on, then opens its menu.
TEST_F(ProgramFixture, AStartHandedOverStartsTheMarkedItemsWithAutoStartThenOpensTheMenu) {
    for (const bool autoStart : {false, true}) {
        SCOPED_TRACE(autoStart);
        writeDatabase(autoStart);
        auto program = make(QString());
        ASSERT_FALSE(program->Main());
        // Clears what Main itself started. Only the items started by the handed-over request are
        // then counted.
        starter.started.clear();
        // Stands for a later start handing over a plain start to this resident copy.
        emit residence.startRequested();
        EXPECT_EQ(starter.started, autoStart ? QStringList{QStringLiteral("two")} : QStringList{});
        EXPECT_TRUE(program->tray->mnuMain()->isVisible());
        // Closed so the next iteration begins with the menu shut.
        program->tray->mnuMain()->close();
    }
}

// Started for the menu while no copy runs: the program stays, and the menu opens.
TEST_F(ProgramFixture, AMenuShortcutWithNoCopyRunningStartsAndOpensTheMenu) {
    writeDatabase(false);
    auto program = make(QStringLiteral("--menu"));
    ASSERT_FALSE(program->Main());
    // The program's own claim of residence carried the Menu request.
    EXPECT_EQ(residence.lastRequest, Residence::Request::Menu);
    // The menu opens from the event loop after Main returns, not inside Main.
    QCoreApplication::processEvents();
    EXPECT_TRUE(program->tray->mnuMain()->isVisible());
    program->tray->mnuMain()->close();
}

// The resident copy opens its menu at the pointer when another start asks, as a click on
// the icon does; while Options is open it brings Options up instead.
TEST_F(ProgramFixture, ARequestFromAnotherStartOpensTheMenuAtThePointer) {
    writeDatabase(false);
    auto program = make(QString());
    ASSERT_FALSE(program->Main());
    // The resident copy claimed residence once, during its own start.
    EXPECT_EQ(residence.claims, 1);
    FrmLanternwick& main = *program->frmLanternwick;
    desktop.pointer = QPoint(320, 240);
    emit residence.menuRequested();
    ASSERT_TRUE(program->tray->mnuMain()->isVisible());
    EXPECT_EQ(program->tray->mnuMain()->pos(), desktop.pointer);
    program->tray->mnuMain()->close();

    // With Options open, the same request brings Options to the front and opens no menu.
    program->tray->mnuMain()->mnuOptionsItem->trigger();
    emit residence.menuRequested();
    EXPECT_FALSE(program->tray->mnuMain()->isVisible());
    EXPECT_EQ(desktop.broughtToFront, QList<QWidget*>{&main});
    press(main, "cmdCancel");
}
