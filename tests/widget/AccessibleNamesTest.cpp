#include <QAccessible>
#include <QListWidget>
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
    parts.window.menu().mnuItems[0] = {QStringLiteral("&Kilo && Co"), QStringLiteral("true"), false,
                                       true};
    parts.window.menu().commit();
    parts.window.mnuMain()->mnuOptionsItem->trigger();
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
    FrmAbout about(QIcon(), dialogs, desktop);
    about.show();
    expectNames(about, {{"txtReadMe", "Documentation"},
                        {"imgVutro", "A lantern on a hill at night"},
                        {"imgIcona", "Lanternwick"}});
}
