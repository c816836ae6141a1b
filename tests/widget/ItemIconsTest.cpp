#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "QtPrinters.h"

#include "Controls.h"
#include "FakeDesktop.h"
#include "MainWindowFixture.h"
#include "notify/ItemIcons.h"
#include "notify/PopupMenu.h"
#include "notify/TrayController.h"
#include "tray/DBusMenuExporter.h"

namespace {

// A solid picture as an item's icon, found by a scripted desktop: the lookup answers with
// the picture's data.
QString solidPicture(const QColor& color) {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QLatin1String(ApplicationIcons::dataPrefix) + QString::fromLatin1(png.toBase64());
}

bool reddish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// The red part of an image.
QRect redArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (reddish(image.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
    return area;
}

struct MenuIcons : MainWindowFixture {
    QString red = solidPicture(Qt::red);
    MenuIcons() {
        desktop.findIcons = [this](const QStringList& keys) {
            QHash<QString, QString> icons;
            for (const QString& key : keys)
                icons.insert(key, red);
            return icons;
        };
    }
    // Start-up's wait for the first lookup passes; the lookup's answer comes in its time.
    bool iconsArrive() {
        QSignalSpy changed(tray.itemIcons(), &ItemIcons::changed);
        clock.advance(ItemIcons::afterStartMs);
        return !changed.isEmpty() || changed.wait(5000);
    }
};

} // namespace

// A marked entry shows the check box that a marked entry without an icon shows, in place of
// its icon (styles draw a checkable entry's icon over its check box); an unmarked one shows
// its icon.
TEST_F(MenuIcons, AMarkedEntryShowsThePlainCheckBoxAnUnmarkedOneItsIcon) {
    desktop.findIcons = [this](const QStringList& keys) {
        QHash<QString, QString> icons;
        for (const QString& key : keys)
            icons.insert(key, key == QLatin1String("no-icon") ? QString() : red);
        return icons;
    };
    tray.menu().mnuItems[0] = {QStringLiteral("Aaaa"), QStringLiteral("prog-a"), true, true};
    tray.menu().mnuItems[1] = {QStringLiteral("Aaaa"), QStringLiteral("no-icon"), true, true};
    tray.menu().mnuItems[2] = {QStringLiteral("Aaaa"), QStringLiteral("prog-b"), false, true};
    tray.menu().commit();
    ASSERT_TRUE(iconsArrive());
    PopupMenu* menu = tray.mnuMain();
    menu->popup(QPoint(0, 0));
    const QImage shown = menu->grab().toImage();
    menu->close();
    const auto entry = [&](int k) { return shown.copy(menu->actionGeometry(menu->mnuItems[k])); };
    EXPECT_EQ(entry(0), entry(1)) << "the marked entry with an icon differs from a plain one";
    EXPECT_FALSE(redArea(entry(0)).isValid()) << "the icon hides the check box";
    EXPECT_TRUE(redArea(entry(2)).isValid()) << "the unmarked entry lost its icon";

    // Hosts that draw the mark beside the icon get both; those that draw the icon over the
    // mark (Qt's menus, as LXQt's panel shows them) get what the program's own menu shows.
    DBusMenuExporter exporter;
    exporter.setMenu(menu, menu->entries());
    const auto properties = [&](int k) {
        const int id = static_cast<int>(menu->entries().indexOf(menu->mnuItems[k])) + 1;
        const QList<DBusMenuItem> items = exporter.GetGroupProperties({id}, {});
        return items.isEmpty() ? QVariantMap() : items[0].properties;
    };
    const auto picture = [&](int k) {
        return QImage::fromData(properties(k).value(QStringLiteral("icon-data")).toByteArray());
    };
    const QVariantMap marked = properties(0);
    EXPECT_EQ(marked.value(QStringLiteral("toggle-type")), QVariant(QStringLiteral("checkmark")));
    EXPECT_EQ(marked.value(QStringLiteral("toggle-state")), QVariant(1));
    ASSERT_FALSE(picture(0).isNull()) << "the marked entry lost its icon beside the mark";
    EXPECT_EQ(redArea(picture(0)), picture(0).rect());
    EXPECT_FALSE(properties(1).contains(QStringLiteral("icon-data")));
    ASSERT_FALSE(picture(2).isNull());
    EXPECT_EQ(redArea(picture(2)), picture(2).rect());

    QSignalSpy announced(&exporter, &DBusMenuExporter::ItemsPropertiesUpdated);
    exporter.setIconsBesideMarks(false);
    ASSERT_TRUE(announced.wait(5000)) << "hosts were not told that the icon went";
    const auto removed = announced.at(0).at(1).value<QList<DBusMenuItemKeys>>();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].properties, QStringList{QStringLiteral("icon-data")});
    EXPECT_EQ(properties(0).value(QStringLiteral("toggle-state")), QVariant(1));
    EXPECT_FALSE(properties(0).contains(QStringLiteral("icon-data")));
    EXPECT_FALSE(properties(0).contains(QStringLiteral("icon-name")));
    EXPECT_FALSE(picture(2).isNull());

    // Unmarked in Options: the entry shows its icon in both kinds of menu; marked again, the
    // program's own menu shows the mark alone.
    tray.menu().mnuItems[0].Checked = false;
    tray.menu().commit();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->mnuItems[0]->icon().isNull(); }, 5000));
    EXPECT_FALSE(picture(0).isNull());
    tray.menu().mnuItems[0].Checked = true;
    tray.menu().commit();
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->mnuItems[0]->icon().isNull(); }, 5000));
}

// The menu does not wait: the entry shows at once, its icon when the lookup is done; one
// that found nothing is looked up again when the items change.
TEST_F(MenuIcons, ASlowLookupShowsTheEntryFirstAndAMissOnceIsLookedUpAgain) {
    bool installedNow = false;
    desktop.findIcons = [&](const QStringList& keys) {
        QHash<QString, QString> icons;
        for (const QString& key : keys) {
            if (installedNow)
                icons.insert(key, red);
        }
        return icons;
    };
    desktop.holdLookups = true;
    tray.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), false, true};
    tray.menu().commit();
    clock.advance(ItemIcons::afterStartMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.heldLookups.empty(); }, 5000));
    QAction* entry = tray.mnuMain()->mnuItems[0];
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->icon().isNull());
    tray.mnuMain()->popup(QPoint(0, 0));
    EXPECT_TRUE(tray.mnuMain()->isVisible()) << "the menu waited for the lookup";
    tray.mnuMain()->close();
    desktop.releaseLookups();
    EXPECT_TRUE(entry->icon().isNull()) << "nothing was installed yet";

    installedNow = true;
    desktop.holdLookups = false;
    tray.menu().mnuItems[1] = {QStringLiteral("Other"), QStringLiteral("other"), false, true};
    tray.menu().commit();
    ASSERT_TRUE(iconsArrive());
    EXPECT_FALSE(entry->icon().isNull()) << "an application installed since was not seen";
}

// The lookup ends start-up's work: then, and not while another lookup is due, the memory that
// start-up freed goes back.
TEST_F(MenuIcons, FreedMemoryGoesBackOnceTheLastLookupIsDone) {
    desktop.holdLookups = true;
    tray.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), false, true};
    tray.menu().commit();
    clock.advance(ItemIcons::afterStartMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.heldLookups.empty(); }, 5000));
    tray.menu().mnuItems[1] = {QStringLiteral("Other"), QStringLiteral("other"), false, true};
    tray.menu().commit();
    desktop.releaseLookups();
    EXPECT_EQ(desktop.memoryReleases, 0) << "released with another lookup due";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.heldLookups.empty(); }, 5000));
    desktop.releaseLookups();
    EXPECT_EQ(desktop.memoryReleases, 1);
}

TEST_F(MenuIcons, NothingIsLookedUpBeforeTheIconHasHadTimeToDock) {
    tray.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), false, true};
    tray.menu().commit();
    QCoreApplication::processEvents();
    clock.advance(ItemIcons::afterStartMs - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.lookups, 0);
    ASSERT_TRUE(iconsArrive());
    EXPECT_EQ(desktop.lookups, 1);
}

// Icons that arrive while a host has the menu are changed properties, not a new layout: LXQt
// drops a menu it is showing when the layout changes under it.
TEST_F(MenuIcons, IconsThatArriveLaterReachHostsAsChangedProperties) {
    DBusMenuExporter exporter;
    exporter.setMenu(tray.mnuMain(), tray.mnuMain()->entries());
    QSignalSpy layouts(&exporter, &DBusMenuExporter::LayoutUpdated);
    QSignalSpy properties(&exporter, &DBusMenuExporter::ItemsPropertiesUpdated);
    tray.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), false, true};
    tray.menu().commit();
    ASSERT_TRUE(layouts.wait(2000)); // the new entry itself is a new layout
    layouts.clear();
    ASSERT_TRUE(iconsArrive());
    QCoreApplication::processEvents();
    EXPECT_EQ(layouts.count(), 0);
    ASSERT_EQ(properties.count(), 1);
    const auto updated = properties.at(0).at(0).value<QList<DBusMenuItem>>();
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].id,
              static_cast<int>(tray.mnuMain()->entries().indexOf(tray.mnuMain()->mnuItems[0])) + 1);
    EXPECT_TRUE(updated[0].properties.contains(QStringLiteral("icon-data")));
    EXPECT_FALSE(updated[0].properties.contains(QStringLiteral("label")));
}

namespace {

// A picture of one colour in a file, for the icon folders of the test's own.
void savePicture(const QString& path, const QColor& color) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// An icon theme and a fallback folder of the test's own, restored afterwards.
struct IconFolders : MenuIcons {
    TempFolder icons;
    const QStringList themePaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    IconFolders() {
        QFile index(icons.path() + QStringLiteral("/themes/lwtest/index.theme"));
        QDir().mkpath(QFileInfo(index).path());
        index.open(QIODevice::WriteOnly);
        index.write("[Icon Theme]\nName=lwtest\nDirectories=16x16/apps\n\n"
                    "[16x16/apps]\nSize=16\nType=Fixed\n");
        index.close();
        savePicture(icons.path() + QStringLiteral("/themes/lwtest/16x16/apps/lw-themed.png"),
                    Qt::red);
        savePicture(icons.path() + QStringLiteral("/pixmaps/lw-unthemed.png"), Qt::red);
        QIcon::setThemeSearchPaths({icons.path() + QStringLiteral("/themes")});
        QIcon::setThemeName(QStringLiteral("lwtest"));
        QIcon::setFallbackSearchPaths({icons.path() + QStringLiteral("/pixmaps")});
    }
    ~IconFolders() override {
        QIcon::setThemeSearchPaths(themePaths);
        QIcon::setThemeName(themeName);
        QIcon::setFallbackSearchPaths(fallbackPaths);
    }
    // What the exported menu says of the first item's icon.
    QVariantMap exportedIcon(DBusMenuExporter& exporter) {
        const int id =
            static_cast<int>(tray.mnuMain()->entries().indexOf(tray.mnuMain()->mnuItems[0])) + 1;
        const QList<DBusMenuItem> items = exporter.GetGroupProperties(
            {id}, {QStringLiteral("icon-name"), QStringLiteral("icon-data")});
        return items.isEmpty() ? QVariantMap() : items[0].properties;
    }
};

} // namespace

// A name that the icon theme holds goes to hosts as a name, to be drawn from their theme; a
// name that only a fallback folder holds (as Python's icon in /usr/share/pixmaps), which
// hosts do not find by name, goes as the picture. Either stays the same after Options has
// been opened and left by Cancel or by OK.
TEST_F(IconFolders, AThemeNameGoesAsANameAnyOtherIconAsAPictureAndStaysSoAfterOptions) {
    struct Case {
        const char* icon;
        bool byName;
    };
    for (const Case& c : {Case{"lw-themed", true}, Case{"lw-unthemed", false}}) {
        SCOPED_TRACE(c.icon);
        desktop.findIcons = [&](const QStringList& keys) {
            QHash<QString, QString> found;
            for (const QString& key : keys)
                found.insert(key, QString::fromLatin1(c.icon));
            return found;
        };
        tray.menu().mnuItems[0] = {QStringLiteral("Tool"), QString::fromLatin1(c.icon), false,
                                   true};
        tray.menu().commit();
        ASSERT_TRUE(iconsArrive());
        DBusMenuExporter exporter;
        exporter.setMenu(tray.mnuMain(), tray.mnuMain()->entries());
        exporter.setOffer(&tray.offer());
        const QVariantMap before = exportedIcon(exporter);
        if (c.byName) {
            EXPECT_EQ(before.value(QStringLiteral("icon-name")).toString(), c.icon);
        } else {
            EXPECT_FALSE(before.contains(QStringLiteral("icon-name")));
            const QImage picture =
                QImage::fromData(before.value(QStringLiteral("icon-data")).toByteArray());
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(redArea(picture), picture.rect());
        }
        for (const char* way : {"cmdCancel", "cmdOK"}) {
            SCOPED_TRACE(way);
            tray.mnuMain()->mnuOptionsItem->trigger();
            ASSERT_TRUE(exporter.standingIn());
            control<QPushButton>(window, way)->click();
            ASSERT_FALSE(exporter.standingIn());
            QCoreApplication::processEvents();
            EXPECT_EQ(exportedIcon(exporter), before);
        }
    }
}

// A FIFO in the icon theme (or a link to one) would hold the window thread for good once Qt
// opened it to draw the entry: such a name gets no icon, neither from an application's entry
// nor as the program's own name, and the menu still draws and exports.
TEST_F(IconFolders, AThemeFileThatIsNoRegularFileIsNeverDrawn) {
    const QString apps = icons.path() + QStringLiteral("/themes/lwtest/16x16/apps/");
    ASSERT_EQ(::mkfifo(QFile::encodeName(apps + QStringLiteral("lw-fifo.png")).constData(), 0644),
              0);
    ASSERT_TRUE(
        QFile::link(apps + QStringLiteral("lw-fifo.png"), apps + QStringLiteral("lw-linked.svg")));
    desktop.findIcons = [](const QStringList& keys) {
        QHash<QString, QString> found;
        for (const QString& key : keys) {
            // An application's entry names the FIFO; the others have no entry.
            if (key.endsWith(QLatin1String("lw-entry")))
                found.insert(key, QStringLiteral("lw-fifo"));
        }
        return found;
    };
    const QStringList lines = {QStringLiteral("lw-entry"), QStringLiteral("lw-fifo"),
                               QStringLiteral("lw-linked"), QStringLiteral("lw-themed")};
    for (int k = 0; k < lines.size(); ++k)
        tray.menu().mnuItems[k] = {lines[k], lines[k], false, true};
    tray.menu().commit();
    ASSERT_TRUE(iconsArrive());
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(tray.itemIcons()->iconFor(lines[k]).isNull()) << lines[k].toStdString();
    // The regular file beside them still gives its icon.
    EXPECT_FALSE(tray.itemIcons()->iconFor(lines[3]).isNull());
    DBusMenuExporter exporter;
    exporter.setMenu(tray.mnuMain(), tray.mnuMain()->entries());
    EXPECT_FALSE(exportedIcon(exporter).contains(QStringLiteral("icon-name")));
    EXPECT_FALSE(tray.mnuMain()->grab().isNull());
}
