#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "Recorder.h"
#include "StatusNotifierWatcher.h"
#include "XSession.h"
#include "database/DatabaseFormat.h"

namespace {

QList<ExportedEntry> readEntries(const QDBusArgument& layout) {
    QList<ExportedEntry> entries;
    layout.beginStructure();
    int id = 0;
    QVariantMap props;
    layout >> id >> props;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument childArg = child.variant().value<QDBusArgument>();
        childArg.beginStructure();
        ExportedEntry e;
        QVariantMap p;
        childArg >> e.id >> p;
        childArg.beginArray();
        while (!childArg.atEnd()) {
            QDBusVariant ignored;
            childArg >> ignored;
        }
        childArg.endArray();
        childArg.endStructure();
        e.label = p.value(QStringLiteral("label")).toString();
        e.separator = p.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        e.visible = p.value(QStringLiteral("visible"), true).toBool();
        e.enabled = p.value(QStringLiteral("enabled"), true).toBool();
        e.checked = p.value(QStringLiteral("toggle-state"), 0).toInt() == 1;
        entries << e;
    }
    layout.endArray();
    layout.endStructure();
    return entries;
}

struct StatusNotifierDesktop : ::testing::Test {
    XSession session;
    QProcess bus;
    QString address;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<StatusNotifierWatcher> watcher;
    std::unique_ptr<ProgramUnderTest> program;
    Recorder recorder;

    void SetUp() override {
        ASSERT_TRUE(session.startServer());
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(10000));
        ASSERT_TRUE(XSession::waitUntil([&] { return bus.canReadLine(); }, 10000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("lw-sni-test")));
        ASSERT_TRUE(connection->isConnected());
        watcher = std::make_unique<StatusNotifierWatcher>(*connection);
        ASSERT_TRUE(connection->registerObject(QStringLiteral("/StatusNotifierWatcher"),
                                               watcher.get(), QDBusConnection::ExportAllContents));
        program = std::make_unique<ProgramUnderTest>(session);
        program->setSessionBus(address);
    }

    // The watcher's bus name is what items and hosts look for; taking it and giving it up
    // is a panel that starts and quits.
    bool startWatcher() {
        watcher->itemService.clear();
        return connection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    bool stopWatcher() {
        return connection->unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    bool waitForItem() {
        return XSession::waitUntil([&] { return !watcher->itemService.isEmpty(); });
    }

    void writeItems(const SlotArray& items) { program->folder.writeDatabase(items, false); }

    int entryId(const QString& label) {
        for (const ExportedEntry& e : menuEntries()) {
            if (e.label == label)
                return e.id;
        }
        return 0;
    }

    int visibleWindowCount() {
        return static_cast<int>(session.visibleWindows(program->pid()).size());
    }

    QString focusedWindowName() {
        const QString id =
            session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();
        return session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})
            .trimmed();
    }

    void TearDown() override {
        program.reset();
        if (connection)
            QDBusConnection::disconnectFromBus(QStringLiteral("lw-sni-test"));
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            bus.waitForFinished(5000);
        }
    }

    QVariant itemProperty(const QString& name) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            watcher->itemService, watcher->itemPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.kde.StatusNotifierItem") << name;
        const QDBusMessage reply = connection->call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    QString menuPath() {
        return itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    }

    QList<ExportedEntry> menuEntries() {
        const QString path = menuPath();
        if (path.isEmpty() || path == QLatin1String("/"))
            return {};
        QDBusMessage call = QDBusMessage::createMethodCall(watcher->itemService, path,
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("GetLayout"));
        call << 0 << -1 << QStringList();
        const QDBusMessage reply = connection->call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return {};
        return readEntries(reply.arguments().at(1).value<QDBusArgument>());
    }

    bool clickEntry(int id) {
        QDBusMessage call = QDBusMessage::createMethodCall(watcher->itemService, menuPath(),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("Event"));
        call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        return connection->call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    bool callItem(const QString& method) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(watcher->itemService, watcher->itemPath,
                                           QStringLiteral("org.kde.StatusNotifierItem"), method);
        call << 10 << 10;
        return connection->call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
};

// The sizes of the square pictures in an a(iiay) list whose data fits their size.
QList<int> readPixmapSizes(const QDBusArgument& arg) {
    QList<int> sizes;
    arg.beginArray();
    while (!arg.atEnd()) {
        int w = 0, h = 0;
        QByteArray data;
        arg.beginStructure();
        arg >> w >> h >> data;
        arg.endStructure();
        if (w == h && data.size() == w * h * 4)
            sizes << w;
    }
    arg.endArray();
    return sizes;
}

QString tooltipTitle(const QVariant& value) {
    const QDBusArgument arg = value.value<QDBusArgument>();
    QString iconName, title, description;
    arg.beginStructure();
    arg >> iconName;
    readPixmapSizes(arg);
    arg >> title >> description;
    arg.endStructure();
    return title + QLatin1Char('|') + description;
}

QList<int> pixmapSizes(const QVariant& value) {
    return readPixmapSizes(value.value<QDBusArgument>());
}

} // namespace

TEST_F(StatusNotifierDesktop, TheItemRegistersAndExportsTheMenuWithItsStates) {
    SlotArray items;
    items[0] = {QStringLiteral("&Kilo"), recorder.commandLine(QStringLiteral("kilo")), true, true};
    items[3] = {QStringLiteral("&Lima"), recorder.commandLine(QStringLiteral("lima")), false, true};
    items[4] = {QStringLiteral("run_backup"), QStringLiteral("true"), false, true};
    items[5] = {QStringLiteral("Tom && Jerry"), QStringLiteral("true"), false, true};
    writeItems(items);
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(XSession::waitUntil([&] { return !watcher->itemService.isEmpty(); }))
        << "the item never registered";

    EXPECT_EQ(tooltipTitle(itemProperty(QStringLiteral("ToolTip"))),
              QStringLiteral(" Lanternwick by Vutro |"));
    // Every host shows the menu for either button; the pictures cover the panel sizes.
    EXPECT_EQ(itemProperty(QStringLiteral("ItemIsMenu")), QVariant(true));
    EXPECT_EQ(itemProperty(QStringLiteral("Category")),
              QVariant(QStringLiteral("ApplicationStatus")));
    EXPECT_EQ(pixmapSizes(itemProperty(QStringLiteral("IconPixmap"))),
              (QList<int>{16, 22, 24, 32, 48, 64}));

    QList<ExportedEntry> entries;
    ASSERT_TRUE(XSession::waitUntil([&] { return (entries = menuEntries()).size() >= 35; }))
        << "menu entries: " << entries.size();
    QStringList shown;
    for (const ExportedEntry& e : entries) {
        if (e.visible)
            shown << (e.separator ? QStringLiteral("-") : e.label) +
                         (e.enabled ? QString() : QStringLiteral(" (disabled)")) +
                         (e.checked ? QStringLiteral(" (checked)") : QString());
    }
    // The host's menu shows access keys with an underscore.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("_Cancel"), QStringLiteral("_Start Selected Items"),
                           QStringLiteral("-"), QStringLiteral("_Kilo (checked)"),
                           QStringLiteral("_Lima"), QStringLiteral("run__backup"),
                           QStringLiteral("Tom & Jerry"), QStringLiteral("-"),
                           QStringLiteral("_Options..."), QStringLiteral("_About Lanternwick..."),
                           QStringLiteral("_Exit Lanternwick")}));

    // Choosing an entry in the host's menu runs it.
    ASSERT_TRUE(clickEntry(entryId(QStringLiteral("_Lima"))));
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, QStringList{QStringLiteral("lima")});

    EXPECT_TRUE(program->running()) << program->ending();
}

TEST_F(StatusNotifierDesktop, WhileOptionsIsOpenTheMenuIsEmptyAndAClickOnlyBringsItBack) {
    ASSERT_TRUE(session.startWindowManager());
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return menuEntries().size() >= 35; }));
    ASSERT_TRUE(clickEntry(entryId(QStringLiteral("_Options..."))));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options")));
    EXPECT_TRUE(XSession::waitUntil([&] { return menuEntries().isEmpty(); }, 5000));
    const auto optionsShown = [&] {
        return session.windowShown(QStringLiteral("Lanternwick - Options"));
    };
    for (const char* method : {"Activate", "ContextMenu"}) {
        SCOPED_TRACE(method);
        ASSERT_TRUE(session.minimiseWindow(QStringLiteral("Lanternwick - Options")));
        const int before = visibleWindowCount();
        ASSERT_TRUE(callItem(QString::fromLatin1(method)));
        EXPECT_TRUE(XSession::waitUntil(optionsShown, 5000)) << "Options did not come back";
        // Only the Options window came back: no menu.
        EXPECT_EQ(visibleWindowCount(), before + 1);
        EXPECT_TRUE(menuEntries().isEmpty());
    }
    session.screenshot(QStringLiteral("sni-options-back"));
    // Cancel (Esc) gives the menu back.
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(XSession::waitUntil([&] { return menuEntries().size() >= 35; }, 5000));
    EXPECT_TRUE(program->running()) << program->ending();
}

TEST_F(StatusNotifierDesktop, ClicksThatReachTheProgramOpenItsMenuExceptTheMiddleButton) {
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return menuEntries().size() >= 35; }));
    // A host that does not draw the menu passes the click on; on X11 the program pops its
    // own menu up.
    for (const char* method : {"Activate", "ContextMenu"}) {
        const int before = visibleWindowCount();
        ASSERT_TRUE(callItem(QString::fromLatin1(method)));
        EXPECT_TRUE(XSession::waitUntil([&] { return visibleWindowCount() > before; }, 5000))
            << method;
        session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(XSession::waitUntil([&] { return visibleWindowCount() == before; }, 5000));
    }
    const int before = visibleWindowCount();
    ASSERT_TRUE(callItem(QStringLiteral("SecondaryActivate")));
    EXPECT_FALSE(XSession::waitUntil([&] { return visibleWindowCount() > before; }, 1500));
}

TEST_F(StatusNotifierDesktop, TheMenuFollowsAnOkInTheOptionsWindow) {
    SlotArray items;
    items[0] = {QStringLiteral("Alpha"), QStringLiteral("true"), false, true};
    writeItems(items);
    ASSERT_TRUE(session.startWindowManager()); // gives the Options window the keyboard
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return entryId(QStringLiteral("Alpha")) != 0; }));
    ASSERT_TRUE(connection->connect(
        watcher->itemService, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
        QStringLiteral("LayoutUpdated"), watcher.get(), SLOT(recordLayoutUpdate(uint, int))));
    // A rename in the Options window: its list holds one entry, selected at opening.
    ASSERT_TRUE(clickEntry(entryId(QStringLiteral("_Options..."))));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options")));
    watcher->layoutUpdates = 0;
    // An access key clicks its button a moment later, as a mouse click would look.
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+s")});
    QThread::msleep(400);
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+r")});
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Rename Item")));
    session.run(QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("B"),
                 QStringLiteral("e"), QStringLiteral("t"), QStringLiteral("a"),
                 QStringLiteral("Return")});
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            return session
                .run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("^Lanternwick - Rename Item$")})
                .isEmpty();
        },
        5000));
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(XSession::waitUntil([&] { return entryId(QStringLiteral("Beta")) != 0; }, 5000));
    EXPECT_EQ(entryId(QStringLiteral("Alpha")), 0);
    EXPECT_TRUE(XSession::waitUntil([&] { return watcher->layoutUpdates > 0; }, 5000))
        << "the host was never told of the change";
}

TEST_F(StatusNotifierDesktop, TheIconMovesBetweenXEmbedAndAWatcherThatComesAndGoes) {
    // No watcher yet: a login where the panel starts after the program.
    ASSERT_TRUE(session.startTrayHost());
    ASSERT_TRUE(program->start());
    EXPECT_TRUE(XSession::waitUntil([&] { return !session.dockedIcon().isEmpty(); }))
        << "no XEmbed icon while no watcher runs";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(startWatcher());
        EXPECT_TRUE(waitForItem()) << "the item never registered with a late watcher";
        // Never two lanterns: the XEmbed icon goes once the item is registered.
        EXPECT_TRUE(XSession::waitUntil([&] { return session.dockedIcon().isEmpty(); }));
        ASSERT_TRUE(stopWatcher());
        EXPECT_TRUE(XSession::waitUntil([&] { return !session.dockedIcon().isEmpty(); }))
            << "the XEmbed icon did not come back when the watcher went";
    }
    // The whole session bus goes away: the XEmbed icon is all that is left.
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return session.dockedIcon().isEmpty(); }));
    bus.terminate();
    bus.waitForFinished(5000);
    EXPECT_TRUE(XSession::waitUntil([&] { return !session.dockedIcon().isEmpty(); }))
        << "no icon at all once the session bus ended";
    EXPECT_TRUE(program->running()) << program->ending();
}
