#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "FakeDesktop.h"
#include "MainWindowFixture.h"
#include "notify/ItemIcons.h"
#include "notify/PopupMenu.h"
#include "platform/posix/DBusMenuExporter.h"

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
    bool iconsArrive() {
        QSignalSpy changed(window.itemIcons(), &ItemIcons::changed);
        return changed.wait(5000);
    }
};

} // namespace

// Where the style would draw only the icon, a marked entry shows its check mark on it.
TEST_F(MenuIcons, AMarkedItemShowsItsIconAndItsCheckMark) {
    window.menu().mnuItems[0] = {QStringLiteral("Marked"), QStringLiteral("prog-a"), true, true};
    window.menu().mnuItems[1] = {QStringLiteral("Plain"), QStringLiteral("prog-b"), false, true};
    window.menu().commit();
    ASSERT_TRUE(iconsArrive());
    PopupMenu* menu = window.mnuMain();
    menu->popup(QPoint(0, 0));
    const QImage shown = menu->grab().toImage();
    menu->close();
    const QImage marked = shown.copy(menu->actionGeometry(menu->mnuItems[0]));
    const QImage plain = shown.copy(menu->actionGeometry(menu->mnuItems[1]));
    const QRect icon = redArea(plain);
    ASSERT_TRUE(icon.isValid()) << "the icon is not drawn";
    EXPECT_TRUE(redArea(marked).isValid()) << "the marked entry lost its icon";
    // The check mark covers the icon's lower right part.
    int covered = 0;
    for (int y = icon.center().y() + 1; y <= icon.bottom(); ++y)
        for (int x = icon.center().x() + 1; x <= icon.right(); ++x)
            covered += reddish(marked.pixel(x, y)) ? 0 : 1;
    EXPECT_GT(covered, icon.width() * icon.height() / 8) << "no check mark on the icon";
}

TEST_F(MenuIcons, TheExportedMenuCarriesIconAndMark) {
    window.menu().mnuItems[0] = {QStringLiteral("Marked"), QStringLiteral("prog-a"), true, true};
    window.menu().commit();
    ASSERT_TRUE(iconsArrive());
    DBusMenuExporter exporter;
    exporter.setMenu(window.mnuMain());
    const int id =
        static_cast<int>(window.mnuMain()->actions().indexOf(window.mnuMain()->mnuItems[0])) + 1;
    const QList<DBusMenuItem> props = exporter.GetGroupProperties({id}, {});
    ASSERT_EQ(props.size(), 1);
    const QVariantMap& p = props[0].properties;
    EXPECT_EQ(p.value(QStringLiteral("toggle-type")), QVariant(QStringLiteral("checkmark")));
    EXPECT_EQ(p.value(QStringLiteral("toggle-state")), QVariant(1));
    // An icon file has no theme name: its picture goes to the host, without the mark.
    const QImage picture = QImage::fromData(p.value(QStringLiteral("icon-data")).toByteArray());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(redArea(picture), picture.rect());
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
    window.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), false, true};
    window.menu().commit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.heldLookups.empty(); }, 5000));
    QAction* entry = window.mnuMain()->mnuItems[0];
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->icon().isNull());
    window.mnuMain()->popup(QPoint(0, 0));
    EXPECT_TRUE(window.mnuMain()->isVisible()) << "the menu waited for the lookup";
    window.mnuMain()->close();
    desktop.releaseLookups();
    EXPECT_TRUE(entry->icon().isNull()) << "nothing was installed yet";

    installedNow = true;
    desktop.holdLookups = false;
    window.menu().mnuItems[1] = {QStringLiteral("Other"), QStringLiteral("other"), false, true};
    window.menu().commit();
    ASSERT_TRUE(iconsArrive());
    EXPECT_FALSE(entry->icon().isNull()) << "an application installed since was not seen";
}

// The lookup ends start-up's work: then, and not while another lookup is due, the memory that
// start-up freed goes back.
TEST_F(MenuIcons, FreedMemoryGoesBackOnceTheLastLookupIsDone) {
    desktop.holdLookups = true;
    window.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), false, true};
    window.menu().commit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.heldLookups.empty(); }, 5000));
    window.menu().mnuItems[1] = {QStringLiteral("Other"), QStringLiteral("other"), false, true};
    window.menu().commit();
    desktop.releaseLookups();
    EXPECT_EQ(desktop.memoryReleases, 0) << "released with another lookup due";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.heldLookups.empty(); }, 5000));
    desktop.releaseLookups();
    EXPECT_EQ(desktop.memoryReleases, 1);
}

TEST_F(MenuIcons, NothingIsLookedUpBeforeTheIconHasHadTimeToDock) {
    window.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), false, true};
    window.menu().commit();
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.lookups, 0);
    ASSERT_TRUE(iconsArrive());
    EXPECT_EQ(desktop.lookups, 1);
}

// Icons that arrive while a host has the menu are changed properties, not a new layout: LXQt
// drops a menu it is showing when the layout changes under it.
TEST_F(MenuIcons, IconsThatArriveLaterReachHostsAsChangedProperties) {
    DBusMenuExporter exporter;
    exporter.setMenu(window.mnuMain());
    QSignalSpy layouts(&exporter, &DBusMenuExporter::LayoutUpdated);
    QSignalSpy properties(&exporter, &DBusMenuExporter::ItemsPropertiesUpdated);
    window.menu().mnuItems[0] = {QStringLiteral("Tool"), QStringLiteral("tool"), true, true};
    window.menu().commit();
    ASSERT_TRUE(layouts.wait(2000)); // the new entry itself is a new layout
    layouts.clear();
    ASSERT_TRUE(iconsArrive());
    QCoreApplication::processEvents();
    EXPECT_EQ(layouts.count(), 0);
    ASSERT_EQ(properties.count(), 1);
    const auto updated = properties.at(0).at(0).value<QList<DBusMenuItem>>();
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].id,
              static_cast<int>(window.mnuMain()->actions().indexOf(window.mnuMain()->mnuItems[0])) +
                  1);
    EXPECT_TRUE(updated[0].properties.contains(QStringLiteral("icon-data")));
    EXPECT_FALSE(updated[0].properties.contains(QStringLiteral("label")));
}
