/*
 * Tests of the Options window, driven through the tray menu the way a user opens it. Each test
 * writes item slots into the tray's menu with put(), opens Options, and then works the window
 * through the controls it finds by name and through an EntryList wrapped around the item list.
 * Input boxes and message boxes come from scripted dialogs that replay queued inputs and answers
 * and record what each box showed. The tests then check the window's state, the slots and the
 * saved database file. Slots must be put before open(), because open() reads the window as it
 * stands at that moment.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Controls.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "QtPrinters.h"
#include "RecordingStarter.h"
#include "TempFolder.h"
#include "database/DatabaseFormat.h"
#include "forms/Legibility.h"
#include "notify/PopupMenu.h"
#include "options/EntryList.h"
#include "options/FrmLanternwick.h"
#include "options/ListEntry.h"
#include "startup/Program.h"

namespace {

// The Options window's controls, found by name once the window has built them.
struct OptionsControls {
    // The fixture holds one of these before open() fills it, so until then every pointer is null.
    OptionsControls() = default;
    // Every pointer comes from control<T>() by the control's object name, so the names here must
    // match those the window gives its widgets.
    explicit OptionsControls(const QWidget& w)
        : lstItems(control<QListWidget>(w, "lstItems")), lblInfo(control<QLabel>(w, "lblInfo")),
          lblPath(control<QLabel>(w, "lblPath")), txtPath(control<QLineEdit>(w, "txtPath")),
          chkSelected(control<QCheckBox>(w, "chkSelected")),
          chkAutoStart(control<QAbstractButton>(w, "chkAutoStart")),
          cmdSelectAll(control<QPushButton>(w, "cmdSelectAll")),
          cmdInvertSelection(control<QPushButton>(w, "cmdInvertSelection")),
          cmdRename(control<QPushButton>(w, "cmdRename")),
          cmdAdd(control<QPushButton>(w, "cmdAdd")),
          cmdRemove(control<QPushButton>(w, "cmdRemove")),
          cmdBrowse(control<QPushButton>(w, "cmdBrowse")), cmdOK(control<QPushButton>(w, "cmdOK")),
          cmdCancel(control<QPushButton>(w, "cmdCancel")) {}
    QListWidget* lstItems = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblPath = nullptr;
    QLineEdit* txtPath = nullptr;
    QCheckBox* chkSelected = nullptr;
    QAbstractButton* chkAutoStart = nullptr; // a toggle button
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdInvertSelection = nullptr;
    QPushButton* cmdRename = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// Opens Options on the shared main window and offers helpers that read the window's state back as
// short values tests can compare.
struct OptionsWindow : MainWindowFixture {
    OptionsControls ui;
    // Wraps no widget until open() rebuilds it around the real list.
    EntryList list{nullptr};

    // The fourth field is always true here; a slot with it false, like the "hidden" one in the
    // listing test, is left out of the list.
    void put(int k, const QString& caption, const QString& tag, bool checked = false) {
        tray.menu().mnuItems[k] = {caption, tag, checked, true};
    }

    // Options from the menu, as the user opens it.
    void open() {
        // Triggering the menu entry is the user's path. The controls and the list wrapper are
        // looked up again each time, so a test that opens Options twice works on the current
        // window.
        tray.mnuMain()->mnuOptionsItem->trigger();
        ui = OptionsControls(window);
        list = EntryList(ui.lstItems);
    }

    // Rows are indexes into the sorted list. Every row is set, so earlier selections are cleared:
    // on three rows, selectOnly({0, 2}) selects rows 0 and 2 and clears row 1.
    void selectOnly(std::initializer_list<int> rows) {
        for (int i = 0; i < list.count(); ++i)
            list.setSelected(i, std::find(rows.begin(), rows.end(), i) != rows.end());
    }

    // Reads each raw entry string through ListEntry::name, in the list's displayed order.
    QStringList names() const {
        QStringList n;
        for (const QString& e : list.entries())
            n << ListEntry::name(e);
        return n;
    }

    // Which of the five list buttons are enabled: Select All, Invert, Rename, Add, Remove.
    QString buttons() const {
        // One character per button in the order given, '1' when enabled. For example, "11011"
        // means every button but Rename is enabled.
        QString s;
        for (QPushButton* b :
             {ui.cmdSelectAll, ui.cmdInvertSelection, ui.cmdRename, ui.cmdAdd, ui.cmdRemove})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    // True only when all four path controls are enabled at once.
    bool pathControlsEnabled() const {
        return ui.txtPath->isEnabled() && ui.lblPath->isEnabled() && ui.cmdBrowse->isEnabled() &&
               ui.chkSelected->isEnabled();
    }

    // Tests treat a null result as "OK never saved", since only OK writes the file.
    QByteArray database() const { return folder.read(QStringLiteral("Lanternwick.ini")); }
};

} // namespace

// The selected entries stay marked when the focus is in another control (the path box, the
// buttons): styles draw an unfocused selection in a shade close to the list's background.
TEST_F(OptionsWindow, TheSelectionStaysVisibleWithoutTheFocus) {
    put(0, QStringLiteral("Alpha"), QStringLiteral("alpha"));
    put(1, QStringLiteral("Bravo"), QStringLiteral("bravo"));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The row is selected first and the focus moved afterwards, so the list draws its selection as
    // an unfocused one.
    ui.lstItems->item(0)->setSelected(true);
    ui.txtPath->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.txtPath->hasFocus(); }, 2000));
    // Grabs only the viewport, so row rectangles from visualItemRect line up with the picture's
    // origin.
    const QImage shown = ui.lstItems->viewport()->grab().toImage();
    // The rows' right ends, past the text, where only the selection's colour is; in the
    // picture's own pixels, which are more than the window's on a screen of high density.
    const qreal ratio = shown.devicePixelRatio();
    // Samples 4 pixels inside the row's right edge, at its vertical centre, scaled to image
    // pixels. With a right edge of 200, a centre y of 10 and a ratio of 2, it reads pixel (392,
    // 20).
    const auto colourAt = [&](const QRect& row) {
        return shown.pixelColor(
            QPoint(qRound((row.right() - 4) * ratio), qRound(row.center().y() * ratio)));
    };
    const QColor selectedColour = colourAt(ui.lstItems->visualItemRect(ui.lstItems->item(0)));
    const QColor plainColour = colourAt(ui.lstItems->visualItemRect(ui.lstItems->item(1)));
    // Windows' own selection in a focused list, light blue, stands 1.4:1 on white; the grey of an
    // unfocused one, 1.1:1, is what a user misses.
    EXPECT_GE(Legibility::contrast(selectedColour, plainColour), 1.25)
        << selectedColour.name().toStdString() << " on " << plainColour.name().toStdString();
    // Cancel closes the window without saving.
    ui.cmdCancel->click();
}

TEST_F(OptionsWindow, OpeningEmptyLeavesOnlyAddEnabled) {
    open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(tray.optionsShowing());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(ui.lblInfo->text(), QString());
    // Only Add is enabled, since no row exists to select, rename or remove.
    EXPECT_EQ(buttons(), QStringLiteral("00010"));
    EXPECT_FALSE(ui.txtPath->isEnabled());
    EXPECT_FALSE(ui.lblPath->isEnabled());
    EXPECT_FALSE(ui.cmdBrowse->isEnabled());
    EXPECT_FALSE(ui.chkSelected->isEnabled());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lanternwick - Options"));
}

// The slots are put out of order. The list is sorted by name without regard to case, so "beta"
// comes between "Alpha" and "Gamma" whatever its slot.
TEST_F(OptionsWindow, OpeningListsTheUsedSlotsSortedAndFull28DisablesAdd) {
    put(4, QStringLiteral("beta"), QStringLiteral("b"));
    put(0, QStringLiteral("Gamma"), QStringLiteral("g"));
    put(9, QStringLiteral("Alpha"), QStringLiteral("a"), true);
    tray.menu().mnuItems[2] = {QString(), QStringLiteral("hidden"), true, false};
    // Rewrites the store with its own items and true; the auto-start toggle is then expected
    // checked.
    store.replace(store.items(), true);
    open();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                    QStringLiteral("Gamma")}));
    EXPECT_EQ(ui.lstItems->item(0)->text(), QStringLiteral("Alpha")); // names only
    EXPECT_TRUE(ui.chkAutoStart->isChecked());
    // The count is selected rows over listed rows; the hidden slot does not count.
    EXPECT_EQ(ui.lblInfo->text(), QStringLiteral("[Selected: 0/3]"));

    // Fills every slot with zero-padded names, "Item 00" to "Item 27", so that they sort in slot
    // order. The label then shows 28 as the full count.
    for (int k = 0; k < SlotCount; ++k)
        put(k, QStringLiteral("Item %1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("x"));
    // Opening again picks up the new slots and rebinds the controls.
    open();
    EXPECT_EQ(ui.lblInfo->text(), QStringLiteral("[Selected: 0/28]"));
    EXPECT_FALSE(ui.cmdAdd->isEnabled());
}

TEST_F(OptionsWindow, TheSelectionDrivesTheEnabledStatesAndThePathControls) {
    put(0, QStringLiteral("One"), QStringLiteral("one --x"), true);
    put(1, QStringLiteral("Two"), QStringLiteral("two"));
    put(2, QStringLiteral("Three"), QStringLiteral("three"));
    open();
    // With a single selection every button is enabled. The path box shows the slot's tag, and the
    // mark box mirrors its checked flag.
    selectOnly({0}); // "One"
    EXPECT_EQ(ui.lblInfo->text(), QStringLiteral("[Selected: 1/3]"));
    EXPECT_EQ(buttons(), QStringLiteral("11111"));
    EXPECT_TRUE(pathControlsEnabled());
    EXPECT_EQ(ui.txtPath->text(), QStringLiteral("one --x"));
    EXPECT_TRUE(ui.chkSelected->isChecked());

    // With two rows, Rename goes off and the path box is disabled and emptied.
    selectOnly({0, 2});
    EXPECT_EQ(buttons(), QStringLiteral("11011"));
    EXPECT_FALSE(ui.txtPath->isEnabled());
    EXPECT_EQ(ui.txtPath->text(), QString());
    EXPECT_FALSE(ui.chkSelected->isChecked());
    // With several selected, neither box can change an entry.
    ui.txtPath->setText(QStringLiteral("changed"));
    EXPECT_EQ(ListEntry::commandLine(list.entry(0)), QStringLiteral("one --x"));

    // When every row is selected, Select All turns itself off.
    press(window, "cmdSelectAll");
    EXPECT_EQ(buttons(), QStringLiteral("01011"));
    // Inverting a full selection leaves none, so Rename and Remove go off.
    press(window, "cmdInvertSelection");
    EXPECT_EQ(list.selectedCount(), 0);
    EXPECT_EQ(buttons(), QStringLiteral("11010"));
}

TEST_F(OptionsWindow, AddPutsANewEntryInPlaceSelectedAloneAndReadyForItsPath) {
    put(0, QStringLiteral("Beta"), QStringLiteral("b"));
    open();
    // Placing the window at a known spot makes the input box's position predictable.
    window.move(100, 50);
    dialogs.inputs = {QStringLiteral("Alpha")};
    press(window, "cmdAdd");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Name:"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Add Item"));
    EXPECT_EQ(dialogs.shown[0].defaultText, QString());
    // 29 and 56 pixels from the window's corner, in twips.
    EXPECT_EQ(dialogs.shown[0].left, (100 + 29) * 15);
    EXPECT_EQ(dialogs.shown[0].top, (50 + 56) * 15);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // A new entry holds only its minimum length, meaning no command line yet.
    EXPECT_EQ(list.entry(0).size(), ListEntry::MinimumLength);
    EXPECT_TRUE(list.isSelected(0));
    EXPECT_FALSE(list.isSelected(1));
    EXPECT_TRUE(ui.txtPath->isEnabled());
    EXPECT_EQ(ui.txtPath->text(), QString());
}

// typed is the name given to the Add box; accepted says whether a second entry should appear.
struct AddCase {
    const char* typed;
    bool accepted;
    friend void PrintTo(const AddCase& c, std::ostream* os) { *os << "'" << c.typed << "'"; }
};

class AddNames : public OptionsWindow, public ::testing::WithParamInterface<AddCase> {};

// A refusal shows as a second dialog, the warning after the input box.
TEST_P(AddNames, TakenNamesAreRefusedAndEmptyOnesAddNothing) {
    put(0, QStringLiteral("Notepad"), QStringLiteral("n"));
    open();
    selectOnly({0});
    const QString typed = QString::fromUtf8(GetParam().typed);
    dialogs.inputs = {typed};
    press(window, "cmdAdd");
    const bool refused = dialogs.shown.size() == 2;
    if (refused) {
        EXPECT_EQ(dialogs.shown[1].text,
                  QLatin1Char('"') + typed + QStringLiteral("\" Is NOT Available."));
        EXPECT_EQ(dialogs.shown[1].title,
                  QStringLiteral("Lanternwick - Options - Add Item - Warning!"));
        EXPECT_EQ(dialogs.shown[1].icon, Dialogs::Icon::Warning);
        EXPECT_TRUE(list.isSelected(0)); // nothing changed
    }
    const int expected = GetParam().accepted ? 2 : 1;
    EXPECT_EQ(list.count(), expected);
    // An empty text is taken as a cancelled box: no warning appears and nothing stays selected.
    if (!refused && typed.isEmpty()) {
        EXPECT_EQ(list.selectedCount(), 0); // a cancelled Add leaves nothing selected
    }
}

// The cases show that a different case and trailing spaces still clash with "Notepad". A leading
// space, blanks alone or a line break make a new name.
INSTANTIATE_TEST_SUITE_P(Names, AddNames,
                         ::testing::Values(AddCase{"NOTEPAD", false}, AddCase{"notepad  ", false},
                                           AddCase{" Notepad", true}, AddCase{"", false},
                                           AddCase{"   ", true}, AddCase{"Line\nBreak", true}));

TEST_F(OptionsWindow, AddingThe28thEntryDisablesAdd) {
    // 27 of the 28 slots, so exactly one more can be added.
    for (int k = 0; k < 27; ++k)
        put(k, QStringLiteral("Item %1").arg(k), QStringLiteral("x"));
    open();
    EXPECT_TRUE(ui.cmdAdd->isEnabled());
    dialogs.inputs = {QStringLiteral("Last")};
    press(window, "cmdAdd");
    EXPECT_EQ(list.count(), 28);
    EXPECT_FALSE(ui.cmdAdd->isEnabled());
}

// A name made only of blanks is in the list.
TEST_F(OptionsWindow, ABlankNameInTheListMakesACancelledAddAWarning) {
    put(0, QStringLiteral("   "), QStringLiteral("x"));
    open();
    // No input is queued, so the box is cancelled with empty text. That text still meets the blank
    // name, so a warning shows and nothing is added.
    press(window, "cmdAdd"); // cancelled: the empty text
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("\"\" Is NOT Available."));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(OptionsWindow, RenameKeepsFlagCommandLineAndPlace) {
    put(0, QStringLiteral("Alpha"), QStringLiteral("a"), true);
    put(1, QStringLiteral("Beta"), QStringLiteral("b"));
    open();
    selectOnly({0});
    dialogs.inputs = {QStringLiteral("Zulu")};
    press(window, "cmdRename");
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("New Name:"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Rename Item"));
    EXPECT_EQ(dialogs.shown[0].defaultText, QStringLiteral("Alpha"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Zulu"), QStringLiteral("Beta")}));
    EXPECT_TRUE(list.isSelected(0));
    // From offset 666 the raw entry holds the mark flag as '1' and then the command line, so a
    // rename leaves both untouched.
    EXPECT_EQ(list.entry(0).mid(666), QStringLiteral("1a"));

    // Its own name, in any case, is not available to it.
    dialogs.inputs = {QStringLiteral("zulu")};
    press(window, "cmdRename");
    // Three dialogs: the first rename's box, then this box and its warning.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("\"zulu\" Is NOT Available."));
    EXPECT_EQ(dialogs.shown[2].title,
              QStringLiteral("Lanternwick - Options - Rename Item - Warning!"));
    // A cancelled box changes nothing and says nothing.
    press(window, "cmdRename");
    EXPECT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(names().first(), QStringLiteral("Zulu"));
}

TEST_F(OptionsWindow, RemoveAsksSingularOrPluralAndNoChangesNothing) {
    put(0, QStringLiteral("A"), QStringLiteral("a"));
    put(1, QStringLiteral("B"), QStringLiteral("b"));
    put(2, QStringLiteral("C"), QStringLiteral("c"));
    open();
    selectOnly({0, 2});
    // No answer is queued, and the box's default button is No.
    press(window, "cmdRemove"); // answered No
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Remove Selected Items?"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Lanternwick - Options - Remove Items"));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::Icon::None);
    EXPECT_EQ(dialogs.shown[0].buttons, Dialogs::Buttons::YesNoDefaultNo);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.selectedCount(), 2);

    // Yes removes both selected rows at once, leaving "B".
    dialogs.answers = {Dialogs::Answer::Yes};
    press(window, "cmdRemove");
    EXPECT_EQ(names(), QStringList{QStringLiteral("B")});
    selectOnly({0});
    press(window, "cmdRemove");
    // The third dialog, because the Yes round used the second.
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("Remove Selected Item?"));
}

TEST_F(OptionsWindow, PathAndMarkBoxesWriteIntoTheSingleSelectedEntry) {
    put(0, QStringLiteral("A"), QStringLiteral("a"));
    put(1, QStringLiteral("B"), QStringLiteral("b"));
    open();
    selectOnly({1});
    // The carriage return and line feed are dropped as the text is set. "/bin/b\r\n --flag"
    // becomes "/bin/b --flag" in the box and in the entry alike.
    ui.txtPath->setText(QStringLiteral("/bin/b\r\n --flag"));
    EXPECT_EQ(ListEntry::commandLine(list.entry(1)), QStringLiteral("/bin/b --flag"));
    EXPECT_EQ(ui.txtPath->text(), QStringLiteral("/bin/b --flag"));
    // The mark box writes only into the single selected entry; the other keeps its flag and path.
    ui.chkSelected->setChecked(true);
    EXPECT_TRUE(ListEntry::marked(list.entry(1)));
    EXPECT_FALSE(ListEntry::marked(list.entry(0)));
    EXPECT_EQ(ListEntry::commandLine(list.entry(0)), QStringLiteral("a"));
    // Clearing the path shrinks the entry back to its minimum length.
    ui.txtPath->clear();
    EXPECT_EQ(list.entry(1).size(), ListEntry::MinimumLength);
}

TEST_F(OptionsWindow, OkWritesTheListIntoTheSlotsAndSaves) {
    put(3, QStringLiteral("Beta"), QStringLiteral("b"));
    put(7, QStringLiteral("Alpha"), QStringLiteral("a"));
    put(20, QStringLiteral("Gone"), QStringLiteral("g"), true);
    open();
    selectOnly({2}); // "Gone"
    dialogs.answers = {Dialogs::Answer::Yes};
    press(window, "cmdRemove");
    selectOnly({1}); // "Beta"
    ui.chkSelected->setChecked(true);
    ui.chkAutoStart->setChecked(true);
    press(window, "cmdOK");

    // After "Gone" is removed, the used slots 3, 7 and 20 collapse into sorted order from slot 0.
    // Alpha goes first, then Beta with its new mark, and every later slot is reset to an empty
    // ItemSlot.
    const SlotArray& s = tray.menu().mnuItems;
    EXPECT_EQ(s[0], (ItemSlot{QStringLiteral("Alpha"), QStringLiteral("a"), false, true}));
    EXPECT_EQ(s[1], (ItemSlot{QStringLiteral("Beta"), QStringLiteral("b"), true, true}));
    for (int k = 2; k < SlotCount; ++k)
        EXPECT_EQ(s[k], ItemSlot{}) << k;
    // A non-empty list enables the Start entry and shows the separator.
    EXPECT_TRUE(tray.mnuMain()->mnuStartItem->isEnabled());
    EXPECT_TRUE(tray.mnuMain()->mnuSeparatore1->isVisible());
    EXPECT_TRUE(store.autoStartOn());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(tray.optionsShowing());
    // Closing hands the window's memory back exactly once.
    EXPECT_EQ(desktop.memoryReleases, 1) << "what the window used was not handed back";
    DatabaseFormat::Content saved;
    // The saved file must read back to the very slots and auto-start flag now in the menu.
    ASSERT_FALSE(DatabaseFormat::read(database(), &saved).failed());
    EXPECT_EQ(saved.items, s);
    EXPECT_TRUE(saved.autoStart);
}

TEST_F(OptionsWindow, OkWithAnEmptyListClearsEverything) {
    put(0, QStringLiteral("A"), QStringLiteral("a"), true);
    tray.menu().mnuStartItemEnabled = true;
    tray.menu().mnuSeparatore1Visible = true;
    open();
    press(window, "cmdSelectAll");
    dialogs.answers = {Dialogs::Answer::Yes};
    press(window, "cmdRemove");
    press(window, "cmdOK");
    // An empty list resets every slot, disables Start and hides the separator. It still writes a
    // file.
    EXPECT_EQ(tray.menu().mnuItems, SlotArray{});
    EXPECT_FALSE(tray.menu().mnuStartItemEnabled);
    EXPECT_FALSE(tray.menu().mnuSeparatore1Visible);
    EXPECT_FALSE(database().isEmpty());
}

TEST_F(OptionsWindow, OkStopsAtAnEntryWithoutPathBeforeChangingAnything) {
    put(0, QStringLiteral("A"), QStringLiteral("a"));
    put(1, QStringLiteral("B"), QStringLiteral("b"));
    put(2, QStringLiteral("D"), QStringLiteral("d"), true);
    const SlotArray before = tray.menu().mnuItems;
    open();
    window.activateWindow();
    dialogs.inputs = {QStringLiteral("C")};
    // "C" is added with no path, and it sorts between "B" and "D".
    press(window, "cmdAdd");
    selectOnly({0, 3});
    // The selection holds rows 0 and 3, but neither of them is the entry that lacks a path.
    press(window, "cmdOK");

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("\"C\" Has NOT a Path."));
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Lanternwick - Options - Warning!"));
    // The check runs before any write: slots, menu state and file stay as they were, and the
    // window stays open.
    EXPECT_EQ(tray.menu().mnuItems, before);
    EXPECT_FALSE(tray.menu().mnuStartItemEnabled);
    EXPECT_TRUE(database().isNull());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(tray.optionsShowing());
    EXPECT_EQ(desktop.memoryReleases, 0);
    // The pathless entry is left selected alone and current, at row 2, with its empty path box
    // enabled for typing.
    EXPECT_EQ(list.selectedCount(), 1);
    EXPECT_TRUE(list.isSelected(2));
    EXPECT_EQ(ui.lstItems->currentRow(), 2);
    EXPECT_TRUE(ui.txtPath->isEnabled());
    EXPECT_EQ(ui.txtPath->text(), QString());

    // Cancel now leaves the slots exactly as they were.
    press(window, "cmdCancel");
    EXPECT_EQ(tray.menu().mnuItems, before);
    EXPECT_FALSE(tray.optionsShowing());
    EXPECT_EQ(desktop.memoryReleases, 1);
}

TEST_F(OptionsWindow, CancelDropsTheEditsAndIconClicksAreIgnoredWhileOpen) {
    put(0, QStringLiteral("A"), QStringLiteral("a"));
    const SlotArray before = tray.menu().mnuItems;
    open();
    // The right click is recorded in IconMouseMessage, but while Options is open no menu pops up.
    clickIcon(TrayClick::Button::Right);
    EXPECT_EQ(tray.IconMouseMessage, 516);
    EXPECT_FALSE(tray.mnuMain()->isVisible());
    selectOnly({0});
    ui.txtPath->setText(QStringLiteral("changed"));
    // Escape acts as Cancel: the typed path is dropped and nothing is saved.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(tray.optionsShowing());
    EXPECT_EQ(tray.menu().mnuItems, before);
    EXPECT_TRUE(database().isNull());
    // Once Options has closed, the same click opens the menu again.
    clickIcon(TrayClick::Button::Right);
    EXPECT_TRUE(tray.mnuMain()->isVisible());
    tray.mnuMain()->close();
}

TEST_F(OptionsWindow, EnterPressesOkUnlessAnotherButtonHasTheFocus) {
    put(0, QStringLiteral("A"), QStringLiteral("a"));
    open();
    QApplication::setActiveWindow(&window);
    ui.cmdCancel->setFocus();
    // Return on a focused button presses that button, here Cancel.
    QTest::keyClick(ui.cmdCancel, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(database().isNull()); // Cancel, not OK

    open();
    QApplication::setActiveWindow(&window);
    ui.lstItems->setFocus();
    // With the focus in the list, Return goes to OK, which saves.
    QTest::keyClick(ui.lstItems, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(database().isNull());
}

// Showing an entry never changes it: what the file had is what OK writes back.
struct KeptCommandLine {
    // The case's label in test output.
    const char* what;
    // Put into slot 0 as is, and expected back unchanged in the slot and in the file.
    QString path;
    friend void PrintTo(const KeptCommandLine& c, std::ostream* os) { *os << c.what; }
};

class ShownEntries : public OptionsWindow, public ::testing::WithParamInterface<KeptCommandLine> {};

TEST_P(ShownEntries, AreWrittenBackByteForByte) {
    put(0, QStringLiteral("Tool"), GetParam().path);
    open();
    selectOnly({0});
    EXPECT_EQ(ui.txtPath->text(), GetParam().path);
    ui.cmdOK->click();
    EXPECT_EQ(tray.menu().mnuItems[0].Tag, GetParam().path);
    // The file's line for slot 0 must hold the path exactly, ended by a carriage return and line
    // feed.
    EXPECT_TRUE(database().contains(("00-Path=" + GetParam().path + "\r\n").toUtf8()));
}

// A line feed already in the file and a very long path both survive being shown and saved.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShownEntries,
    ::testing::Values(KeptCommandLine{"a line feed inside", QStringLiteral("prog\narg")},
                      KeptCommandLine{"40005 characters", QString(40005, QLatin1Char('x'))}));

TEST_F(OptionsWindow, ALineBreakTypedOrPastedIsStillDropped) {
    put(0, QStringLiteral("Tool"), QStringLiteral("prog"));
    open();
    selectOnly({0});
    // Unlike a line break already in the slot, a typed one is removed: "prog\r\n--new" becomes
    // "prog--new".
    ui.txtPath->setText(QStringLiteral("prog\r\n--new"));
    EXPECT_EQ(ui.txtPath->text(), QStringLiteral("prog--new"));
    ui.cmdOK->click();
    EXPECT_EQ(tray.menu().mnuItems[0].Tag, QStringLiteral("prog--new"));
}

// With a desktop font larger than the layouts were drawn for, every control grows with it.
TEST(OptionsWindowFont, ControlsGrowWithALargerDesktopFont) {
    const QFont original = QApplication::font();
    // Builds a fresh main window under the given application font and opens Options on it. It
    // returns OK's geometry and the window's size.
    const auto okGeometry = [](const QFont& font) {
        QApplication::setFont(font);
        MainWindowParts parts;
        parts.tray.mnuMain()->mnuOptionsItem->trigger();
        const QRect ok = control<QPushButton>(parts.window, "cmdOK")->geometry();
        parts.window.hide();
        return std::pair(ok, parts.window.size());
    };
    QFont large = original;
    // Doubles the point size, so the layouts should grow by well over half.
    large.setPointSizeF(original.pointSizeF() * 2);
    const auto [normalOk, normalWindow] = okGeometry(original);
    const auto [largeOk, largeWindow] = okGeometry(large);
    // The font is restored before the checks, so later tests get the original.
    QApplication::setFont(original);
    // Each measure must grow by more than half. For example, an OK button 80 pixels wide must
    // exceed 120.
    EXPECT_GT(largeOk.width(), normalOk.width() * 3 / 2);
    EXPECT_GT(largeOk.top(), normalOk.top() * 3 / 2);
    EXPECT_GT(largeWindow.width(), normalWindow.width() * 3 / 2);
}

// The access key of "&Path:" moves the focus to the Browse button that follows it, and only
// that: Browse opens when the user presses the button, not on the label's key.
TEST_F(OptionsWindow, ThePathLabelsKeyMovesToBrowseWithoutPressingIt) {
    put(0, QStringLiteral("Editor"), QStringLiteral("true"));
    tray.menu().commit();
    open();
    selectOnly({0});
    ASSERT_TRUE(ui.cmdBrowse->isEnabled());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ui.lstItems->setFocus();
    // Alt+P is the access key of "&Path:".
    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(ui.cmdBrowse->hasFocus());
    // Qt presses a button at once and lets it go a moment later, then it opens Browse.
    EXPECT_FALSE(ui.cmdBrowse->isDown()) << "the key pressed Browse";
}

// A button's access key presses it at once, as on Windows and GTK: the user waits for nothing
// between the key and what the button does (Qt would hold it down for a tenth of a second).
TEST_F(OptionsWindow, AnAccessKeyPressesItsButtonAtOnce) {
    put(0, QStringLiteral("One"), QStringLiteral("one"));
    put(1, QStringLiteral("Two"), QStringLiteral("two"));
    open();
    selectOnly({0});
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The label already counts both rows, although no events have been processed since the key.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier); // "&Select All", no event loop after
    EXPECT_EQ(ui.lblInfo->text(), QStringLiteral("[Selected: 2/2]"));
    EXPECT_FALSE(ui.cmdSelectAll->isDown());
    // Alt+C presses Cancel, which closes the window without the event loop running.
    QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier); // "&Cancel"
    EXPECT_FALSE(window.isVisible());
}
