#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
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
        ASSERT_TRUE(connection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        program = std::make_unique<ProgramUnderTest>(session);
        program->setSessionBus(address);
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

QString tooltipTitle(const QVariant& value) {
    const QDBusArgument arg = value.value<QDBusArgument>();
    QString iconName, title, description;
    arg.beginStructure();
    arg >> iconName;
    arg.beginArray();
    while (!arg.atEnd()) {
        int w = 0, h = 0;
        QByteArray data;
        arg.beginStructure();
        arg >> w >> h >> data;
        arg.endStructure();
    }
    arg.endArray();
    arg >> title >> description;
    arg.endStructure();
    return title + QLatin1Char('|') + description;
}

} // namespace

TEST_F(StatusNotifierDesktop, TheItemRegistersAndExportsTheMenuWithItsStates) {
    SlotArray items;
    items[0] = {QStringLiteral("&Kilo"), recorder.commandLine(QStringLiteral("kilo")), true, true};
    items[3] = {QStringLiteral("&Lima"), recorder.commandLine(QStringLiteral("lima")), false, true};
    program->folder.write(
        QStringLiteral("Lanternwick.ini"),
        DatabaseFormat::write(items, false, QStringLiteral("3.01"), program->folder.path()));
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(XSession::waitUntil([&] { return !watcher->itemService.isEmpty(); }))
        << "the item never registered";

    EXPECT_TRUE(tooltipTitle(itemProperty(QStringLiteral("ToolTip")))
                    .contains(QStringLiteral(" Lanternwick by Vutro ")));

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
                           QStringLiteral("_Lima"), QStringLiteral("-"),
                           QStringLiteral("_Options..."), QStringLiteral("_About Lanternwick..."),
                           QStringLiteral("_Exit Lanternwick")}));

    // Choosing an entry in the host's menu runs it.
    int lima = 0, options = 0;
    for (const ExportedEntry& e : entries) {
        if (e.label == QLatin1String("_Lima"))
            lima = e.id;
        if (e.label == QLatin1String("_Options..."))
            options = e.id;
    }
    ASSERT_TRUE(clickEntry(lima));
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, QStringList{QStringLiteral("lima")});

    // A left click reaches the program, which pops its menu up on an X11 desktop.
    const int before = static_cast<int>(session.visibleWindows(program->pid()).size());
    ASSERT_TRUE(callItem(QStringLiteral("Activate")));
    EXPECT_TRUE(XSession::waitUntil(
        [&] { return static_cast<int>(session.visibleWindows(program->pid()).size()) > before; },
        5000));
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});

    // While the Options window is open the host is given no menu.
    ASSERT_TRUE(clickEntry(options));
    const auto nothingShown = [&] {
        const QList<ExportedEntry> all = menuEntries();
        return std::none_of(all.begin(), all.end(),
                            [](const ExportedEntry& e) { return e.visible; });
    };
    EXPECT_TRUE(XSession::waitUntil(nothingShown, 5000));
    // Cancel (Esc) gives it back.
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(XSession::waitUntil([&] { return !nothingShown(); }, 5000));
    EXPECT_TRUE(program->running()) << program->ending();
}
