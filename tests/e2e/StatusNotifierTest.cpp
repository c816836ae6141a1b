#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "QtPrinters.h"

#include "StatusNotifierDesktop.h"

namespace {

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

TEST_F(StatusNotifierDesktop,
       WhileOptionsIsOpenOneEntryStandsInForTheMenuAndEveryClickBringsItBack) {
    ASSERT_TRUE(session.startWindowManager());
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return menuEntries().size() >= 35; }));
    ASSERT_TRUE(clickEntry(entryId(QStringLiteral("_Options..."))));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Lanternwick - Options")));
    // Never an empty or foreign menu: one entry that names the window, and hosts pass a left
    // click on.
    const auto standsIn = [&] {
        const QList<ExportedEntry> entries = menuEntries();
        return entries.size() == 1 && entries[0].label == QLatin1String("Lanternwick - Options");
    };
    EXPECT_TRUE(XSession::waitUntil(standsIn, 5000));
    EXPECT_EQ(itemProperty(QStringLiteral("ItemIsMenu")), QVariant(false));
    const auto optionsShown = [&] {
        return session.windowShown(QStringLiteral("Lanternwick - Options"));
    };
    for (const char* way : {"Activate", "ContextMenu", "SecondaryActivate", "entry"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(session.minimiseWindow(QStringLiteral("Lanternwick - Options")));
        const int before = visibleWindowCount();
        ASSERT_TRUE(std::string(way) == "entry" ? clickEntry(menuEntries().value(0).id)
                                                : callItem(QString::fromLatin1(way)));
        EXPECT_TRUE(XSession::waitUntil(optionsShown, 5000)) << "Options did not come back";
        // Only the Options window came back: no menu.
        EXPECT_EQ(visibleWindowCount(), before + 1);
        EXPECT_TRUE(standsIn());
    }
    session.screenshot(QStringLiteral("sni-options-back"));
    // Cancel (Esc) gives the menu back.
    session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(XSession::waitUntil([&] { return menuEntries().size() >= 35; }, 5000));
    EXPECT_EQ(itemProperty(QStringLiteral("ItemIsMenu")), QVariant(true));
    EXPECT_TRUE(program->running()) << program->ending();
}

// Plasma's shell draws the item's menu when the item refuses a click: it gets the click back,
// so that both buttons show the host's menu; GNOME's shell draws the menu for a single click and
// passes a double click on, which the program's own menu would answer by closing the host's.
// Any other host gets the program's own menu.
TEST_F(StatusNotifierDesktop, ShellsThatDrawTheMenuGetTheirClicksBack) {
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return menuEntries().size() >= 35; }));
    for (const char* shellName : {"plasmashell", "gnome-shell"}) {
        // dbus-send under the shell's name: the kernel names its process so.
        const QString shell = program->folder.file(QString::fromLatin1(shellName));
        ASSERT_TRUE(
            QFile::copy(QStandardPaths::findExecutable(QStringLiteral("dbus-send")), shell));
        QFile::setPermissions(shell, QFile::ReadOwner | QFile::ExeOwner);
        for (const char* method : {"Activate", "ContextMenu"}) {
            SCOPED_TRACE(std::string(shellName) + " " + method);
            QProcess send;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
            send.setProcessEnvironment(env);
            send.setProcessChannelMode(QProcess::MergedChannels);
            const int before = visibleWindowCount();
            send.start(shell,
                       {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=") + watcher->itemService, watcher->itemPath,
                        QStringLiteral("org.kde.StatusNotifierItem.") + QString::fromLatin1(method),
                        QStringLiteral("int32:10"), QStringLiteral("int32:10")});
            ASSERT_TRUE(send.waitForFinished(10000));
            EXPECT_NE(send.exitCode(), 0);
            EXPECT_TRUE(send.readAll().contains("org.freedesktop.DBus.Error.NotSupported"));
            EXPECT_FALSE(XSession::waitUntil([&] { return visibleWindowCount() > before; }, 1000))
                << "the program opened its own menu beside the host's";
        }
    }
    EXPECT_TRUE(program->running()) << program->ending();
}

// A watcher that answers the registration but does not list the item, or drops it later,
// shows no icon: the item finds out and registers again.
TEST_F(StatusNotifierDesktop, AWatcherThatLosesTheItemIsGivenItAgain) {
    watcher->loseRegistrations = 1;
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    EXPECT_TRUE(waitForItem()) << "the lost registration was never made again";
    EXPECT_EQ(watcher->registrations, 2);
    const int before = watcher->registrations;
    watcher->dropItem();
    EXPECT_TRUE(waitForItem()) << "the dropped item never registered again";
    EXPECT_EQ(watcher->registrations, before + 1);
    EXPECT_EQ(watcher->registeredItems().size(), 1);
    EXPECT_TRUE(program->running()) << program->ending();
}

// The startup-notification messages sent to the display's root window, as a desktop's launch
// feedback (the busy pointer) reads them: pieces of 20 bytes, put together per sender.
class StartupMessages {
public:
    explicit StartupMessages(const QString& display)
        : connection_(xcb_connect(display.toLatin1().constData(), nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
    }
    ~StartupMessages() { xcb_disconnect(connection_); }

    // Every whole message seen so far.
    QList<QByteArray> read() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == begin_)
                    partial_[message->window].clear();
                if (message->type == begin_ || message->type == more_) {
                    QByteArray& text = partial_[message->window];
                    const auto* bytes = reinterpret_cast<const char*>(message->data.data8);
                    const qsizetype end = qstrnlen(bytes, 20);
                    text += QByteArray(bytes, end);
                    if (end < 20)
                        whole_ << partial_.take(message->window);
                }
            }
            std::free(event);
        }
        return whole_;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, qstrlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    xcb_connection_t* connection_;
    xcb_atom_t begin_ = XCB_ATOM_NONE;
    xcb_atom_t more_ = XCB_ATOM_NONE;
    QMap<xcb_window_t, QByteArray> partial_;
    QList<QByteArray> whole_;
};

TEST_F(StatusNotifierDesktop, AProgramStartedFromTheMenuIsAnnouncedAndGetsAStartupId) {
    SlotArray items;
    items[0] = {QStringLiteral("Kilo \"quoted\""), recorder.commandLine(QStringLiteral("kilo")),
                false, true};
    writeItems(items);
    // The id the program itself was started with is spent: no started program inherits it.
    program->setEnvironment(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("spent_TIME1"));
    program->setEnvironment(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("spent"));
    StartupMessages messages(session.display());
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return entryId(QStringLiteral("Kilo \"quoted\"")); }));
    ASSERT_TRUE(clickEntry(entryId(QStringLiteral("Kilo \"quoted\""))));
    const auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].launchVariables.contains(QStringLiteral("XDG_ACTIVATION_TOKEN")));
    const QString id = runs[0].launchVariables.value(QStringLiteral("DESKTOP_STARTUP_ID"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^lanternwick-\\d+-\\S+-lw_recorder-\\d+_TIME[1-9]\\d*$"))
            .match(id)
            .hasMatch())
        << id.toStdString();
    const QByteArray announced = "new: ID=\"" + id.toUtf8() + "\" NAME=\"lw_recorder\"";
    const QByteArray ended = "remove: ID=\"" + id.toUtf8() + "\"";
    ASSERT_TRUE(XSession::waitUntil([&] {
        const QList<QByteArray> seen = messages.read();
        return std::any_of(seen.begin(), seen.end(),
                           [&](const QByteArray& m) { return m.startsWith(announced); });
    })) << messages.read().join('\n').toStdString();
    // The recorder maps no window, so nothing else ends the busy pointer: the launcher does
    // once the launch feedback's time is up.
    EXPECT_TRUE(XSession::waitUntil([&] { return messages.read().contains(ended); }, 30000))
        << messages.read().join('\n').toStdString();
    EXPECT_TRUE(program->running()) << program->ending();
}

// The server's time in a launch's id is asked once per command, not once per program: a
// later command must still carry a later time, or a window manager that refuses windows of
// launches older than the user's latest input keeps the second program behind.
TEST_F(StatusNotifierDesktop, EachCommandAnnouncesItsLaunchesWithTheServersTimeOfThatCommand) {
    SlotArray items;
    items[0] = {QStringLiteral("Kilo"), recorder.commandLine(QStringLiteral("kilo")), false, true};
    items[1] = {QStringLiteral("Lima"), recorder.commandLine(QStringLiteral("lima")), false, true};
    writeItems(items);
    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(XSession::waitUntil([&] { return entryId(QStringLiteral("Lima")); }));
    const auto serverTimeOf = [](const QString& id) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("_TIME(\\d+)$")).match(id);
        return m.hasMatch() ? m.captured(1).toULongLong() : 0ull;
    };
    ASSERT_TRUE(clickEntry(entryId(QStringLiteral("Kilo"))));
    auto runs = recorder.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    const quint64 first =
        serverTimeOf(runs[0].launchVariables.value(QStringLiteral("DESKTOP_STARTUP_ID")));
    ASSERT_NE(first, 0u);
    // The server's clock counts milliseconds, and the first program's run alone (its start,
    // its record written and read back here) takes several.
    ASSERT_TRUE(clickEntry(entryId(QStringLiteral("Lima"))));
    runs = recorder.waitFor(2);
    ASSERT_EQ(runs.size(), 2u);
    const quint64 second =
        serverTimeOf(runs[1].launchVariables.value(QStringLiteral("DESKTOP_STARTUP_ID")));
    EXPECT_GT(second, first);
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
