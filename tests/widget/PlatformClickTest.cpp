// A click that a tray host sends over the session bus, through the real tray icon, to the
// menu's rules: the platform builds the click whole (button, token) and the host's token
// reaches the window brought back.
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTest>
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "PrivateBus.h"
#include "StatusNotifierWatcher.h"
#include "items/ItemStore.h"
#include "notify/PopupMenu.h"
#include "notify/TrayController.h"
#include "options/FrmLanternwick.h"
#include "platform/Tray.h"
#include "startup/Program.h"

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// The bus is made the program's before anything reaches for one.
struct SessionOf : PrivateBus {
    SessionOf() { qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8()); }
};

struct PlatformClick : ::testing::Test {
    SessionOf bus;
    QDBusConnection host = bus.connect(QStringLiteral("host"));
    StatusNotifierWatcher watcher{host};
    ProgramServices services;
    FakeDesktop& desktop = services.desktop;
    Program program = services.programWith(TrayIcon::factory());

    PlatformClick() {
        host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllContents);
        host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        program.loadWindows();
        program.store->menu().mnuOptionsItemEnabled = true;
        program.store->menu().commit();
    }
    ~PlatformClick() override { QDBusConnection::disconnectFromBus(QStringLiteral("host")); }

    // A call from the host to the item, answered: the error's name, or empty.
    QString call(const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(watcher.itemService, watcher.itemPath,
                                                              itemInterface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher reply(host.asyncCall(message));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.isFinished(); }, 10000)) << "no answer";
        return reply.isError() ? reply.error().name() : QString();
    }
    bool itemIsMenu() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            watcher.itemService, watcher.itemPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << itemInterface << QStringLiteral("ItemIsMenu");
        QDBusPendingReply<QDBusVariant> reply = host.asyncCall(get);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.isFinished(); }, 10000));
        return reply.value().variant().toBool();
    }
};

} // namespace

TEST_F(PlatformClick, AHostsClickReachesTheRulesWholeAndItsTokenRaisesTheWaitingWindow) {
    ASSERT_FALSE(bus.address.isEmpty()) << "no bus";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.itemService.isEmpty(); }, 10000))
        << "the icon never registered";
    // The icon has heard its registration answered once a later call has been answered.
    EXPECT_TRUE(itemIsMenu());

    // While Options is open the item takes clicks; the host's token comes with the click.
    program.tray->mnuMain()->mnuOptionsItem->trigger();
    ASSERT_TRUE(program.tray->optionsShowing());
    EXPECT_FALSE(itemIsMenu());
    EXPECT_EQ(call(QStringLiteral("ProvideXdgActivationToken"), {QStringLiteral("host-7_TIME9")}),
              QString());
    EXPECT_EQ(call(QStringLiteral("Activate"), {40, 30}), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.broughtToFront.isEmpty(); }, 10000));
    EXPECT_EQ(desktop.broughtToFront, QList<QWidget*>{program.frmLanternwick.get()});
    EXPECT_EQ(desktop.activationTokens, QStringList{QStringLiteral("host-7_TIME9")});
    EXPECT_EQ(program.tray->IconMouseMessage, 513);

    // The token was for that click only; the middle button's click is read as the shell's.
    EXPECT_EQ(call(QStringLiteral("SecondaryActivate"), {0, 0}), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.broughtToFront.size() == 2; }, 10000));
    EXPECT_EQ(desktop.activationTokens.last(), QString());
    EXPECT_EQ(program.tray->IconMouseMessage, 519);
    QTest::keyClick(program.frmLanternwick.get(), Qt::Key_Escape);
    EXPECT_TRUE(itemIsMenu());

    // With the menu offered, where the program cannot pop its own menu up (no X11 here) the
    // click goes back to the host, which draws the menu; the rules hear nothing of it.
    EXPECT_EQ(call(QStringLiteral("Activate"), {40, 30}),
              QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
    EXPECT_EQ(call(QStringLiteral("ContextMenu"), {40, 30}),
              QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
    QCoreApplication::processEvents();
    EXPECT_EQ(program.tray->IconMouseMessage, 519);
    EXPECT_FALSE(program.tray->mnuMain()->isVisible());
}
