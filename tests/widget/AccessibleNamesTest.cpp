#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "Controls.h"
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "QtPrinters.h"
#include "about/FrmAbout.h"
#include "browse/FrmBrowse.h"
#include "core/TextRules.h"
#include "notify/PopupMenu.h"

namespace {

// The control's own name, or on systems that name a box by its label (Qt reads a box's text
// as its name there, and tells the label by a relation) the label's.
QString spokenName(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return {};
    if (accessible->role() == QAccessible::ComboBox) {
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            return TextRules::spokenCaption(other->text(QAccessible::Name))
                .remove(QLatin1Char(':'));
    }
    return accessible->text(QAccessible::Name);
}

struct Named {
    const char* control;
    const char* name;
};

// Every control of the window that a screen reader announces, with the name it speaks.
void expectNames(QWidget& window, std::initializer_list<Named> table) {
    for (const Named& n : table) {
        SCOPED_TRACE(n.control);
        EXPECT_EQ(spokenName(control<QWidget>(window, n.control)), QString::fromUtf8(n.name));
    }
}

} // namespace

// What a screen reader hears for each control: its label's text without the access-key mark,
// or a name of its own where no label names it; item names without their "&".
TEST(AccessibleNames, EveryControlOfTheThreeWindowsHasTheNameAUserWouldHear) {
    MainWindowParts parts;
    parts.tray.menu().mnuItems[0] = {QStringLiteral("&Kilo && Co"), QStringLiteral("true"), false,
                                     true};
    parts.tray.menu().commit();
    parts.tray.mnuMain()->mnuOptionsItem->trigger();
    expectNames(parts.window, {{"lstItems", "Items"},
                               {"txtPath", "Path"},
                               {"cmdBrowse", "Browse..."},
                               {"chkSelected", "Add to the \"Start Selected Items\" List"}});
    auto* list = control<QListWidget>(parts.window, "lstItems");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Kilo & Co"));

    FrmBrowse browse(parts.mod.AppFolder, parts.desktop);
    browse.show();
    expectNames(browse, {{"drvBrowse", "Drive"},
                         {"dirBrowse", "Directory"},
                         {"filBrowse", "File"},
                         {"txtBrowse", "File Name"},
                         {"cboPattern", "Files of Type"}});

    FakeDialogs dialogs;
    FakeDesktop desktop;
    FrmAbout about(QIcon(), dialogs, desktop, desktop, desktop);
    about.show();
    expectNames(about, {{"txtReadMe", "Documentation"},
                        {"imgVutro", "A lantern on a hill at night"},
                        {"imgIcona", "Lanternwick"}});
}

namespace {

struct ReadEntry {
    const char* name;
    QAccessible::Role role;
    bool checked;
};

} // namespace

// What a screen reader reads of the open menu: its name, only the entries that are shown, the
// items as check items with their marks, in the menu's order.
TEST(AccessibleNames, TheMenuReadsItsShownEntriesWithTheItemsMarks) {
    MainWindowParts parts;
    auto& items = parts.tray.menu().mnuItems;
    items[0] = {QStringLiteral("&Kilo"), QStringLiteral("kilo"), true, true};
    items[1] = {QStringLiteral("Hidden"), QStringLiteral("hidden"), true, false};
    items[2] = {QStringLiteral("Lima && Co"), QStringLiteral("lima"), false, true};
    parts.tray.menu().mnuSeparatore1Visible = true;
    parts.tray.menu().commit();
    PopupMenu* menu = parts.tray.mnuMain();
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::PopupMenu);
    EXPECT_EQ(tree->text(QAccessible::Name), QStringLiteral("Lanternwick"));
    const std::vector<ReadEntry> expected = {
        {"Cancel", QAccessible::MenuItem, false},
        {"Start Selected Items", QAccessible::MenuItem, false},
        {"", QAccessible::Separator, false},
        {"Kilo", QAccessible::CheckBox, true},
        {"Lima & Co", QAccessible::CheckBox, false},
        {"", QAccessible::Separator, false},
        {"Options...", QAccessible::MenuItem, false},
        {"About Lanternwick...", QAccessible::MenuItem, false},
        {"Exit Lanternwick", QAccessible::MenuItem, false},
    };
    ASSERT_EQ(tree->childCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < tree->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* entry = tree->child(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->role(), expected[i].role);
        if (expected[i].role != QAccessible::Separator) {
            EXPECT_EQ(entry->text(QAccessible::Name), QString::fromUtf8(expected[i].name));
        }
        EXPECT_FALSE(entry->state().invisible);
        EXPECT_EQ(entry->state().checked, expected[i].checked);
        EXPECT_EQ(entry->state().checkable, expected[i].role == QAccessible::CheckBox);
        EXPECT_EQ(tree->indexOfChild(entry), i);
    }
    // Pressing an item through the tree chooses it, as a click does, and keeps its mark.
    QAccessibleInterface* kilo = tree->child(3);
    ASSERT_NE(kilo->actionInterface(), nullptr);
    kilo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(parts.starter.started, QStringList{QStringLiteral("kilo")});
    EXPECT_TRUE(kilo->state().checked);
    menu->hide();
}

// The addresses take the focus and copy on Space or Enter, as on a click; Enter there does not
// also close the window.
TEST(AccessibleNames, TheKeyboardCopiesAboutsAddresses) {
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FrmAbout about(QIcon(), dialogs, desktop, desktop, desktop);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    for (const auto& [name, key] :
         {std::pair{"lblURL", Qt::Key_Space}, std::pair{"lbleMail", Qt::Key_Return}}) {
        SCOPED_TRACE(name);
        QWidget* address = control<QWidget>(about, name);
        EXPECT_EQ(address->focusPolicy(), Qt::StrongFocus);
        address->setFocus(Qt::TabFocusReason);
        QTest::keyClick(address, key);
        ASSERT_FALSE(desktop.clipboard.isEmpty());
        EXPECT_EQ(desktop.clipboard.last(), control<QLabel>(about, name)->text());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(address)->text(QAccessible::Name),
                  control<QLabel>(about, name)->text());
        EXPECT_TRUE(about.isVisible());
    }
    EXPECT_EQ(desktop.clipboard.size(), 2);
    EXPECT_EQ(dialogs.shown.size(), 2u);
}
