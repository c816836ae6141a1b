/*
 * Fixture in which the test itself plays a StatusNotifierItem panel on a private dbus-daemon.
 * SetUp starts the X server and the daemon, exports a watcher object at its path without taking
 * the watcher's name, and points the program at this bus. Tests call startWatcher and waitForItem,
 * then read item properties and the dbusmenu layout, or send clicks, through the helper calls.
 * Each helper call blocks for at most 5 s and reports failure as an empty or false result.
 * readEntries turns a GetLayout reply into a flat list of the top-level menu entries.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

#include "Recorder.h"
#include "StatusNotifierWatcher.h"
#include "XSession.h"
#include "database/DatabaseFormat.h"

// The real program on an X display with a private session bus and a StatusNotifierWatcher
// of the test's own, which plays the panel: it reads the item and its menu over the bus.

inline QList<ExportedEntry> readEntries(const QDBusArgument& layout) {
    // The layout is a (id, properties, children) structure; the root's id and properties are read
    // and dropped, and only its direct children become entries.
    QList<ExportedEntry> entries;
    layout.beginStructure();
    int id = 0;
    QVariantMap props;
    layout >> id >> props;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        // Each child arrives as a variant wrapping another structure, so it is unwrapped into its
        // own QDBusArgument before parsing.
        const QDBusArgument childArg = child.variant().value<QDBusArgument>();
        childArg.beginStructure();
        ExportedEntry e;
        QVariantMap p;
        childArg >> e.id >> p;
        childArg.beginArray();
        // Deeper levels are read past and discarded; they must still be consumed so that endArray
        // and endStructure find the stream at the right place.
        while (!childArg.atEnd()) {
            QDBusVariant ignored;
            childArg >> ignored;
        }
        childArg.endArray();
        childArg.endStructure();
        e.label = p.value(QStringLiteral("label")).toString();
        e.separator = p.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        // Missing properties take the dbusmenu defaults, visible and enabled true, and only a
        // toggle-state of exactly 1 counts as checked.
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
        // --print-address=1 writes the bus address to standard output, read as the first line
        // below; --nofork keeps the daemon as this very process, so TearDown can terminate it.
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(10000));
        // The address may come a little after the start, so output is polled until a whole line is
        // there.
        ASSERT_TRUE(XSession::waitUntil([&] { return bus.canReadLine(); }, 10000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("lw-sni-test")));
        ASSERT_TRUE(connection->isConnected());
        // The object is exported before any service name is taken, so panels see a watcher only
        // once startWatcher claims the name.
        watcher = std::make_unique<StatusNotifierWatcher>(*connection);
        ASSERT_TRUE(connection->registerObject(QStringLiteral("/StatusNotifierWatcher"),
                                               watcher.get(), QDBusConnection::ExportAllContents));
        program = std::make_unique<ProgramUnderTest>(session);
        // The program is given the private bus address instead of any inherited session bus.
        program->setSessionBus(address);
    }

    // The watcher's bus name is what items and hosts look for; taking it and giving it up
    // is a panel that starts and quits.
    bool startWatcher() {
        // Clearing the recorded service first means waitForItem succeeds only for an item that
        // registers after this start, as after a panel restart.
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

    // Returns 0 when no top-level entry has this exact label; 0 is also the layout root's id.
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

    // The program object is released first, before the connection and the daemon it uses go away.
    void TearDown() override {
        program.reset();
        if (connection)
            QDBusConnection::disconnectFromBus(QStringLiteral("lw-sni-test"));
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            bus.waitForFinished(5000);
        }
    }

    // Calls org.freedesktop.DBus.Properties.Get on the item; an error reply, a timeout or an empty
    // reply gives an invalid QVariant.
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
        // An invalid or non-path value yields an empty path.
        return itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    }

    QList<ExportedEntry> menuEntries() {
        const QString path = menuPath();
        // An empty path or "/" means the item names no menu, so GetLayout is not tried.
        if (path.isEmpty() || path == QLatin1String("/"))
            return {};
        QDBusMessage call = QDBusMessage::createMethodCall(watcher->itemService, path,
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("GetLayout"));
        // Parent id 0 is the root, depth -1 asks for all levels, and an empty property list asks
        // for every property.
        call << 0 << -1 << QStringList();
        const QDBusMessage reply = connection->call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return {};
        // The reply is the revision followed by the layout, so the layout is the second argument.
        return readEntries(reply.arguments().at(1).value<QDBusArgument>());
    }

    bool clickEntry(int id) {
        QDBusMessage call = QDBusMessage::createMethodCall(watcher->itemService, menuPath(),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("Event"));
        // Event takes the entry id, the event type, a data variant and a timestamp; the data and
        // the timestamp are both zero.
        call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        return connection->call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    // What Plasma does for a right click: it asks the menu the item names (also "/") to show.
    bool askMenuToShow() {
        QDBusMessage call = QDBusMessage::createMethodCall(watcher->itemService, menuPath(),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("AboutToShow"));
        // Id 0 asks about the menu's root.
        call << 0;
        return connection->call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    bool callItem(const QString& method) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(watcher->itemService, watcher->itemPath,
                                           QStringLiteral("org.kde.StatusNotifierItem"), method);
        // The point (10, 10) is passed as the x and y coordinates these item methods take.
        call << 10 << 10;
        return connection->call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
};
