/*
 * Runs the built program end to end in a headless sway session with waybar as the tray host, and
 * checks that its StatusNotifierItem registers, that its exported menu works and that programs it
 * starts get an activation token. SetUp copies the program into a temporary home and writes the
 * bar and compositor configuration. It then starts a private dbus-daemon, whose printed address
 * becomes `bus`, and then sway, whose Wayland socket name becomes `display`. environment() reads
 * both fields, so every process started after them joins that bus and compositor. Tests start
 * waybar and the program in either order and query them through dbus-send and swaymsg. TearDown
 * stops the program, the bar, and then the daemon and sway.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

#include "QtPrinters.h"

#include "XSession.h"
#include "database/DatabaseFormat.h"
#include "platform/posix/BusResidence.h"

namespace {

// sway (wlroots) without a screen, with waybar, whose tray is a StatusNotifierItem host:
// Wayland has no XEmbed tray, so the icon is there only as an item. sway refuses to run as
// root, so under root everything of the session runs as an ordinary user.
class WaylandDesktop : public ::testing::Test {
protected:
    // Everything of the session lives under this folder: the runtime folder, the configuration and
    // the copied program; QTemporaryDir replaces the XXXXXX with a unique name.
    QTemporaryDir home{QStringLiteral(LW_TEST_TMP "/wayland-XXXXXX")};
    // Stays empty until SetUp reads the daemon's address, so dbus-daemon itself starts without
    // DBUS_SESSION_BUS_ADDRESS.
    QString bus;
    // Stays empty until sway creates its socket, so dbus-daemon and sway start without
    // WAYLAND_DISPLAY.
    QString display;
    // Holds dbus-daemon and then sway; TearDown stops them in reverse order, so the compositor
    // goes before its bus.
    std::vector<std::unique_ptr<QProcess>> processes;
    // Held apart from `processes` so a test can stop and restart the bar alone.
    std::unique_ptr<QProcess> bar;
    std::unique_ptr<QProcess> program;

    QString path(const QString& name) const { return home.filePath(name); }

    // Built from empty rather than from the test's own environment, so children see only these
    // variables. The WLR_ settings make wlroots run without a screen, with software rendering and
    // no input devices.
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        if (!bus.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        if (!display.isEmpty())
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
        return env;
    }

    // The command line as the session's user.
    static QStringList asUser(const QString& program, const QStringList& arguments) {
        // As root, setpriv runs the command with user and group 65534 and no supplementary groups,
        // matching the chown in SetUp. For example, asUser("sway", {"-c", conf}) becomes setpriv
        // --reuid=65534 --regid=65534 --clear-groups -- sway -c conf.
        if (geteuid() != 0)
            return QStringList{program} + arguments;
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                           QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                           QStringLiteral("--")} +
               QStringList{program} + arguments;
    }

    // Returns null if the process has not started within ten seconds; the caller owns the result.
    // Standard error is appended to a log named after the program's file name, for example
    // e2e-wayland-waybar.log, so every run and both tests add to the same log.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(home.path());
        process->setStandardErrorFile(QStringLiteral(LW_SCREENSHOT_DIR "/../e2e-wayland-") +
                                          QFileInfo(program).fileName() + QStringLiteral(".log"),
                                      QIODevice::Append);
        const QStringList command = asUser(program, arguments);
        process->start(command.first(), command.mid(1));
        if (!process->waitForStarted(10000))
            return nullptr;
        return process;
    }

    // What the program printed; with `errors`, what it said on standard error too.
    QString run(const QString& program, const QStringList& arguments, bool errors = false) {
        // Waits up to ten seconds and returns the standard output read by then. With `errors`,
        // merged channels put dbus-send's error replies into that output.
        QProcess process;
        process.setProcessEnvironment(environment());
        if (errors)
            process.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList command = asUser(program, arguments);
        process.start(command.first(), command.mid(1));
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Sends SIGTERM, then SIGKILL if the process is still running after five seconds. The pointer
    // is reset in every case, so calling this with null or with a finished process only releases
    // it.
    static void stop(std::unique_ptr<QProcess>& process) {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        process.reset();
    }

    void SetUp() override {
        // Skipping here also skips the test body and leaves every pointer null for TearDown.
        if (missing(QStringLiteral("sway")) || missing(QStringLiteral("waybar")))
            GTEST_SKIP() << "sway and waybar are not installed";
        ASSERT_TRUE(home.isValid());
        // mkpath creates missing parents, so config/waybar also makes config.
        for (const char* folder : {"runtime", "config/waybar", "app"})
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
        // A bar at the bottom whose only module is the tray, with 22-pixel icons.
        writeFile(QStringLiteral("config/waybar/config"),
                  R"({ "layer": "top", "position": "bottom", "height": 30,
                       "modules-right": ["tray"], "tray": { "icon-size": 22 } })");
        writeFile(QStringLiteral("sway.conf"), "output HEADLESS-1 resolution 1024x768\n");
        const QFileInfo built(QStringLiteral(LW_PROGRAM_PATH));
        // The program and ReadMe.txt are copied side by side into app, which is also where the
        // tests put Lanternwick.ini.
        ASSERT_TRUE(QFile::copy(built.filePath(), path(QStringLiteral("app/lanternwick"))));
        ASSERT_TRUE(QFile::copy(built.dir().filePath(QStringLiteral("ReadMe.txt")),
                                path(QStringLiteral("app/ReadMe.txt"))));
        // Every file above was written by root, so the whole home goes to the session's user
        // before anything runs as that user.
        if (geteuid() == 0) {
            ASSERT_EQ(QProcess::execute(
                          QStringLiteral("chown"),
                          {QStringLiteral("-R"), QStringLiteral("65534:65534"), home.path()}),
                      0);
        }
        // Home becomes owner-only except for search permission for others; the runtime folder is
        // readable, writable and searchable by its owner alone.
        QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ExeOther);
        QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);

        // --print-address=1 writes the bus address as one line on standard output, which is read
        // below.
        auto daemon = start(QStringLiteral("dbus-daemon"),
                            {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon);
        ASSERT_TRUE(XSession::waitUntil([&] { return daemon->canReadLine(); }, 10000));
        // trimmed drops the newline after the address.
        bus = QString::fromUtf8(daemon->readLine()).trimmed();
        processes.push_back(std::move(daemon));

        // Started after `bus` is set, so sway and the processes it spawns share the private bus.
        auto sway = start(QStringLiteral("sway"),
                          {QStringLiteral("-c"), path(QStringLiteral("sway.conf"))});
        ASSERT_TRUE(sway);
        processes.push_back(std::move(sway));
        // Scans the runtime folder for Wayland socket names, skipping lock files. For example,
        // wayland-1 and wayland-1.lock give display "wayland-1". Setting `display` here is what
        // makes later starts pass WAYLAND_DISPLAY.
        ASSERT_TRUE(XSession::waitUntil([&] {
            const QStringList sockets =
                QDir(path(QStringLiteral("runtime")))
                    .entryList({QStringLiteral("wayland-*")}, QDir::System | QDir::Files);
            for (const QString& socket : sockets) {
                if (!socket.endsWith(QLatin1String(".lock")))
                    display = socket;
            }
            return !display.isEmpty();
        })) << "sway did not start";
    }

    // Runs even when SetUp skipped or failed, which stop() allows because it accepts null
    // pointers.
    void TearDown() override {
        stop(program);
        stop(bar);
        for (auto it = processes.rbegin(); it != processes.rend(); ++it)
            stop(*it);
    }

    // Uses the shell's command -v; any nonzero status, including sh failing to run, counts as
    // missing.
    static bool missing(const QString& tool) {
        return QProcess::execute(QStringLiteral("sh"),
                                 {QStringLiteral("-c"), QStringLiteral("command -v ") + tool +
                                                            QStringLiteral(" >/dev/null")}) != 0;
    }

    // The name is relative to home. WriteOnly truncates an existing file, and a failed open ends
    // only this helper, not the calling test.
    void writeFile(const QString& name, const QByteArray& text) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Replaces `bar`; the restart in the first test calls stop(bar) before this.
    bool startBar() {
        bar = start(QStringLiteral("waybar"), {});
        return bar != nullptr;
    }

    bool startProgram() {
        // Runs the copy in app, beside its ReadMe.txt and any Lanternwick.ini written there.
        program = start(path(QStringLiteral("app/lanternwick")), {});
        return program != nullptr;
    }

    // Start-up is over and the program waits for events: its event loop answers a call.
    bool programAtRest() {
        // The service name is derived from the app folder by BusResidence::serviceName. An error
        // reply goes to standard error, which run() does not capture here, so the reply is empty
        // and the wait goes on.
        const QString name = BusResidence::serviceName(path(QStringLiteral("app")));
        return XSession::waitUntil([&] {
            return dbus(name, QStringLiteral("/org/example/Lanternwick/Residence"),
                        QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect"))
                .startsWith(QStringLiteral("method return"));
        });
    }

    QString dbus(const QString& destination, const QString& objectPath, const QString& method,
                 const QStringList& arguments = {}, bool errors = false) {
        // Arguments follow the method in dbus-send's type:value form, for example int32:33.
        return run(QStringLiteral("dbus-send"),
                   QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=") + destination, objectPath, method} +
                       arguments,
                   errors);
    }

    // The item's bus name as the bar's watcher lists it, or empty.
    QString registeredItem() {
        // Asks the bar's watcher for its list of registered items.
        const QString reply = dbus(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                   QStringLiteral("/StatusNotifierWatcher"),
                                   QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                   {QStringLiteral("string:org.kde.StatusNotifierWatcher"),
                                    QStringLiteral("string:RegisteredStatusNotifierItems")});
        // Looks for the item name built from the program's process id, or 0 when there is no
        // program. For example, pid 4321 matches org.kde.StatusNotifierItem-4321-1, which is then
        // used as the bus destination.
        const auto match = QRegularExpression(QStringLiteral("org\\.kde\\.StatusNotifierItem-%1-1")
                                                  .arg(program ? program->processId() : 0))
                               .match(reply);
        return match.hasMatch() ? match.captured(0) : QString();
    }

    bool waitForItem() {
        return XSession::waitUntil([&] { return !registeredItem().isEmpty(); });
    }

    // Parent 0 is the root, depth -1 asks for every level and the empty array asks for all
    // properties.
    QString layout(const QString& item) {
        return dbus(item, QStringLiteral("/MenuBar"),
                    QStringLiteral("com.canonical.dbusmenu.GetLayout"),
                    {QStringLiteral("int32:0"), QStringLiteral("int32:-1"),
                     QStringLiteral("array:string:")});
    }

    // The compositor's windows, as swaymsg prints them.
    QString tree() {
        // sway's IPC socket is found by name in the runtime folder; QDir::System is needed to list
        // sockets, and the first match is used.
        const QStringList sockets =
            QDir(path(QStringLiteral("runtime")))
                .entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        if (sockets.isEmpty())
            return {};
        return run(QStringLiteral("swaymsg"),
                   {QStringLiteral("-s"), path(QStringLiteral("runtime/")) + sockets.first(),
                    QStringLiteral("-t"), QStringLiteral("get_tree")});
    }

    bool optionsShown() {
        // Matches swaymsg's JSON text exactly, including its spacing.
        return tree().contains(QStringLiteral("\"name\": \"Lanternwick - Options\""));
    }
};

} // namespace

TEST_F(WaylandDesktop, TheItemRegistersWithABarBeforeAndAfterItAndItsMenuWorks) {
    // The bar comes after the program, as with an autostart entry at login.
    ASSERT_TRUE(startProgram());
    // Waiting until start-up is over means the item had no bar at start and must register with one
    // that appears later.
    ASSERT_TRUE(programAtRest());
    ASSERT_TRUE(startBar());
    ASSERT_TRUE(waitForItem()) << "the item never registered with a bar that came later";
    const QString item = registeredItem();
    EXPECT_TRUE(layout(item).contains(QStringLiteral("\"_Options...\"")));

    // The bar restarts.
    stop(bar);
    ASSERT_TRUE(startBar());
    EXPECT_TRUE(XSession::waitUntil([&] { return !registeredItem().isEmpty(); }))
        << "the item did not come back after the bar restarted";

    // No menu of its own can open here: a click goes back to the bar, to draw the item's menu.
    for (const char* method : {"Activate", "ContextMenu"}) {
        // `errors` is set so the D-Bus error name printed on standard error reaches the check.
        EXPECT_TRUE(
            dbus(item, QStringLiteral("/StatusNotifierItem"),
                 QStringLiteral("org.kde.StatusNotifierItem.") + QString::fromLatin1(method),
                 {QStringLiteral("int32:5"), QStringLiteral("int32:5")}, true)
                .contains(QStringLiteral("org.freedesktop.DBus.Error.NotSupported")))
            << method;
    }

    // Options from the exported menu (its 33rd entry); while it is open one entry stands in
    // for the menu, and the clicks the bar passes on only bring the window back.
    dbus(item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu.Event"),
         {QStringLiteral("int32:33"), QStringLiteral("string:clicked"),
          QStringLiteral("variant:int32:0"), QStringLiteral("uint32:0")});
    // Sent just before this wait: dbus-send's Event call clicking menu id 33.
    ASSERT_TRUE(XSession::waitUntil([&] { return optionsShown(); })) << "Options did not open";
    // Matched to the installed desktop entry by the compositor and docks.
    EXPECT_TRUE(tree().contains(QStringLiteral("\"app_id\": \"lanternwick\"")));
    EXPECT_TRUE(XSession::waitUntil([&] {
        // While Options is open, an entry carrying the window's title replaces "_Options...".
        const QString now = layout(item);
        return now.contains(QStringLiteral("\"Lanternwick - Options\"")) &&
               !now.contains(QStringLiteral("\"_Options...\""));
    }));
    for (const char* method : {"Activate", "ContextMenu"}) {
        // Without `errors`, only a successful reply starts with "method return".
        EXPECT_TRUE(
            dbus(item, QStringLiteral("/StatusNotifierItem"),
                 QStringLiteral("org.kde.StatusNotifierItem.") + QString::fromLatin1(method),
                 {QStringLiteral("int32:5"), QStringLiteral("int32:5")})
                .startsWith(QStringLiteral("method return")))
            << method;
    }
    // Gives the clicks time to change the windows before checking that Options is still shown and
    // the program still runs.
    QThread::msleep(300);
    EXPECT_TRUE(optionsShown());
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(WaylandDesktop, AProgramStartedFromTheMenuGetsATokenFromTheCompositor) {
    // The recorder beside the program, where the session's user may run it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LW_RECORDER_PATH), path(QStringLiteral("app/record"))));
    // The only item runs the recorder with the runs file as its argument, so the recorder's output
    // lands in that file.
    SlotArray items;
    items[0] = {QStringLiteral("Kilo"),
                path(QStringLiteral("app/record")) + QLatin1Char(' ') +
                    path(QStringLiteral("runs")),
                false, true};
    writeFile(
        QStringLiteral("app/Lanternwick.ini"),
        DatabaseFormat::write(items, false, QStringLiteral("3.01"), path(QStringLiteral("app"))));
    // The recorder copy and the new ini were written by root after SetUp's chown, so app is handed
    // over again.
    if (geteuid() == 0) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                    {QStringLiteral("-R"), QStringLiteral("65534:65534"),
                                     path(QStringLiteral("app"))}),
                  0);
    }
    // Here the bar is already up when the program starts.
    ASSERT_TRUE(startBar());
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(waitForItem());
    // The first item follows Cancel, Start Selected Items and a separator.
    ASSERT_TRUE(layout(registeredItem()).contains(QStringLiteral("int32 4")));
    // Clicking menu id 4, the first item, is what makes the program start the recorder.
    dbus(registeredItem(), QStringLiteral("/MenuBar"),
         QStringLiteral("com.canonical.dbusmenu.Event"),
         {QStringLiteral("int32:4"), QStringLiteral("string:clicked"),
          QStringLiteral("variant:int32:0"), QStringLiteral("uint32:0")});
    QByteArray record;
    // Polls until the recorder's output contains "end\n"; a file that does not exist yet reads as
    // empty.
    ASSERT_TRUE(XSession::waitUntil([&] {
        QFile runs(path(QStringLiteral("runs")));
        record = runs.open(QIODevice::ReadOnly) ? runs.readAll() : QByteArray();
        return record.contains("end\n");
    })) << "choosing the item started nothing";
    // sway's tokens are 32 hexadecimal digits; whatever the form, it is one the compositor gave.
    const QRegularExpressionMatch token =
        QRegularExpression(QStringLiteral("^env=XDG_ACTIVATION_TOKEN=(\\S+)$"),
                           QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(record));
    EXPECT_TRUE(token.hasMatch()) << record.toStdString();
    // A Wayland launch must not also pass an X11 startup id.
    EXPECT_FALSE(record.contains("DESKTOP_STARTUP_ID")) << record.toStdString();
}
