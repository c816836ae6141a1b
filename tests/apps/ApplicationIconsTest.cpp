/*
 * Checks how ItemIcons finds an application's icon from a command line, using a prepared set of
 * installed desktop entries and icons. Each parameterised case fills the folders into a command
 * line, asks for an update, waits for the changed signal and then checks the icon by its theme
 * name, by a pixel of its picture, or by its absence. A second test builds a PopupMenu, hands its
 * entries to DBusMenuExporter and checks that a theme icon reaches hosts as a name.
 */
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "FakeDesktop.h"
#include "InstalledApplications.h"
#include "TempFolder.h"
#include "core/Clock.h"
#include "notify/ItemIcons.h"
#include "notify/PopupMenu.h"
#include "tray/DBusMenuExporter.h"

// A program of its own: GIO reads the folders of desktop entries once in a process.
namespace {

// PrintTo prints only the case name, so gtest reports show that name instead of the struct's raw
// bytes.
struct LookupCase {
    const char* name;
    QString commandLine; // {bin} is the programs' folder, {data} the data folder
    const char* icon;    // the theme icon's name; "<file>" for an icon file; "" for none
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class IconLookup : public ::testing::TestWithParam<LookupCase> {
protected:
    // GIO reads the folders once in a process: one set for every test here.
    void SetUp() override {
        installed = &InstalledApplications::get();
        // Theme lookups are pointed only at the installed data's icons folder with the hicolor
        // theme, so a name resolves only to the test's own icons.
        QIcon::setThemeSearchPaths({installed->data.file(QStringLiteral("icons"))});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    InstalledApplications* installed = nullptr;
};

} // namespace

TEST_P(IconLookup, FindsTheApplicationThatTheCommandLineStarts) {
    const LookupCase& c = GetParam();
    FakeDesktop desktop;
    ItemIcons icons(desktop, desktop, Clock::system(), 0);
    QSignalSpy found(&icons, &ItemIcons::changed);
    // For example "{bin}/lw-viewer" becomes the shared programs folder followed by /lw-viewer.
    const QString line = QString(c.commandLine)
                             .replace(QLatin1String("{bin}"), installed->bin.path())
                             .replace(QLatin1String("{data}"), installed->data.path());
    icons.update({line});
    // The lookup answers asynchronously through changed; the test gives it up to ten seconds
    // before failing.
    ASSERT_TRUE(found.wait(10000)) << "no answer";
    const QIcon icon = icons.iconFor(line);
    const QString expected = QString::fromLatin1(c.icon);
    if (expected.isEmpty()) {
        EXPECT_TRUE(icon.isNull()) << icon.name().toStdString();
    } else if (expected == QLatin1String("<file>")) {
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    } else {
        EXPECT_EQ(icon.name(), expected);
    }
}

// The last argument names each instantiated test after its case, for example
// CommandLines/IconLookup.NoMatch.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, IconLookup,
    ::testing::Values(
        LookupCase{"NameOnPath", QStringLiteral("lw-editor --new-window"), "lw-editor-icon"},
        LookupCase{"AbsolutePathQuoted", QStringLiteral("'{bin}/lw-editor' 'a file'"),
                   "lw-editor-icon"},
        LookupCase{"IconFile", QStringLiteral("{bin}/lw-viewer"), "<file>"},
        LookupCase{"TryExec", QStringLiteral("lw-tried --y"), "lw-tried-icon"},
        LookupCase{"GioLaunch", QStringLiteral("gio launch {data}/applications/launched.desktop"),
                   "lw-launched-icon"},
        LookupCase{"GtkLaunch", QStringLiteral("gtk-launch launched"), "lw-launched-icon"},
        LookupCase{"ThemeIconNamedLikeTheProgram", QStringLiteral("{bin}/lw-plain -x"), "lw-plain"},
        LookupCase{"NoMatch", QStringLiteral("lw-nothing-installed"), ""},
        LookupCase{"BrokenEntry", QStringLiteral("gtk-launch broken"), ""},
        LookupCase{"UnreadableLine", QStringLiteral("\"unbalanced"), ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// A theme icon reaches hosts that draw the menu by its name, so they draw it from the theme.
TEST_F(IconLookup, TheExportedMenuNamesATheIconFromTheTheme) {
    MenuModel model;
    FakeDesktop desktop;
    ItemIcons icons(desktop, desktop, Clock::system(), 0);
    PopupMenu menu(model, icons);
    DBusMenuExporter exporter;
    exporter.setMenu(&menu, menu.entries());
    // The spy is attached before the commit, so a changed signal emitted during the lookup is not
    // missed.
    QSignalSpy found(&icons, &ItemIcons::changed);
    model.mnuItems[0] = {QStringLiteral("Editor"), QStringLiteral("lw-editor"), false, true};
    model.commit();
    ASSERT_TRUE(found.wait(10000));
    // The exporter numbers entries by their place in the list from 1, with 0 being the root, so
    // the entry at index 0 has id 1.
    const int id = static_cast<int>(menu.entries().indexOf(menu.mnuItems[0])) + 1;
    // Even with no property names asked for, the reply is expected to include icon-name.
    const QList<DBusMenuItem> props = exporter.GetGroupProperties({id}, {});
    ASSERT_EQ(props.size(), 1);
    EXPECT_EQ(props[0].properties.value(QStringLiteral("icon-name")),
              QVariant(QStringLiteral("lw-editor-icon")));
    // A named theme icon goes out without its picture, so the host draws it from its own theme.
    EXPECT_FALSE(props[0].properties.contains(QStringLiteral("icon-data")));
}
