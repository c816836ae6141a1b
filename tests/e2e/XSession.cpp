/*
 * Runs an Xvfb display of the test's own with an optional private dbus-daemon, a window manager, a
 * tray host or one of several panels, and the program under test, each as a child QProcess. Every
 * child gets its environment from environment(), so startServer must come first to set display_,
 * and startBus must come before any process that should use the private bus and folders. Readiness
 * and window state are checked with command-line X tools through run(), polled by waitUntil.
 * ProgramUnderTest keeps a reference to the session and builds its own environment from the
 * session's, adding its own bus address and extra variables.
 */
#include "XSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QThread>
#include <unistd.h>

#include "platform/posix/BusResidence.h"

// Built anew on each call from the system environment. Before startServer display_ is empty;
// without startBus home_ is null, so the XDG folders stay as inherited and the bus address is
// "disabled:".
QProcessEnvironment XSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Together with QT_QPA_PLATFORM=xcb this keeps programs on the test's X display even when the
    // machine running the tests has a Wayland session.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("SESSION_MANAGER"));
    // No session bus: the icon goes to the XEmbed tray host, not to a watcher.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               busAddress_.isEmpty() ? QStringLiteral("disabled:") : busAddress_);
    if (home_) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home_->file(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_->file(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_->file(QStringLiteral("data")));
    }
    // Always removed first, so an inherited desktop name never reaches the session's programs; it
    // is set only when setDesktopName gave one.
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    if (!desktopName_.isEmpty())
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktopName_);
    // What a Plasma session tells its programs; its services load by it.
    if (desktopName_ == QLatin1String("KDE")) {
        env.insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
        env.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    }
    return env;
}

XSession::XSession() = default;

// Stops the panel, then the session services from last started to first (xembedsniproxy before
// kded5), then the tray host and manager; the bus and the X server go last, after their clients.
XSession::~XSession() {
    stop(panel_);
    while (!sessionServices_.empty()) {
        stop(sessionServices_.back());
        sessionServices_.pop_back();
    }
    stop(trayHost_);
    stop(windowManager_);
    stop(bus_);
    stop(server_);
}

// A label for test names and messages; the empty string after the switch covers a value outside
// the enumeration.
const char* XSession::name(Panel panel) {
    switch (panel) {
    case Panel::Tint2:
        return "tint2";
    case Panel::XfcePanel:
        return "xfce4-panel";
    case Panel::LxqtStatusNotifier:
        return "lxqt-panel (statusnotifier)";
    case Panel::LxqtWithTray:
        return "lxqt-panel (statusnotifier, tray)";
    case Panel::Plasma:
        return "plasmashell";
    }
    return "";
}

// Each call makes a new TempFolder, discarding any earlier one with its files. The runtime folder
// gets owner-only permissions, as the XDG base directory rules require of XDG_RUNTIME_DIR.
bool XSession::startBus() {
    home_ = std::make_unique<TempFolder>();
    for (const char* folder : {"config", "cache", "runtime", "data"})
        QDir(home_->path()).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home_->file(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // At a fixed place, so that a bus started again is found where the first one was.
    busSocket_ = home_->file(QStringLiteral("runtime/bus"));
    return startBusProcess();
}

// Replaces bus_; the daemon prints its address on stdout (--print-address=1), and the first line,
// trimmed, becomes busAddress_. Fails if the daemon does not start within 10 s, prints nothing
// within 10 s, or prints an empty line.
bool XSession::startBusProcess() {
    bus_ = std::make_unique<QProcess>();
    // Services the bus starts on demand (xfconfd for the Xfce panel) read the same folders;
    // the bus tells them its own address.
    QProcessEnvironment env = environment();
    // environment() would set "disabled:" or the previous address here; removed so the daemon and
    // the services it starts get the address from the daemon itself.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    bus_->setProcessEnvironment(env);
    bus_->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--address=unix:path=") + busSocket_,
                 QStringLiteral("--print-address=1")});
    if (!bus_->waitForStarted(10000) || !waitUntil([&] { return bus_->canReadLine(); }, 10000))
        return false;
    busAddress_ = QString::fromUtf8(bus_->readLine()).trimmed();
    return !busAddress_.isEmpty();
}

// The old socket file is deleted so the new daemon can listen at the same path; busAddress_ is
// then read anew from the new daemon.
bool XSession::restartBus() {
    stop(bus_);
    QFile::remove(busSocket_);
    return startBusProcess();
}

namespace {

// Creates the parent folders first; if the file cannot be opened, nothing is written and no error
// is given.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

// LXQt panel settings; %1 is replaced in startPanel by the plugin list, "statusnotifier" or
// "statusnotifier,tray".
const char lxqtPanel[] = R"(panels=panel1

[panel1]
plugins=%1
position=Bottom
desktop=0
alignment=-1
panelSize=32
iconSize=22
lineCount=1

[statusnotifier]
type=statusnotifier

[tray]
type=tray
)";

// Xfce panel channel with a single plugin, the systray, which the panel reads through xfconfd from
// the config folder.
const char xfcePanel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=400;y=584"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

// tint2 settings with only the systray item (S) shown.
const char tint2Panel[] = R"(panel_items = S
panel_position = bottom left horizontal
panel_size = 100% 32
panel_background_id = 0
systray_padding = 4 4 4
systray_icon_size = 22
)";

} // namespace

// Writes the panel's settings under the session's config folder, which XDG_CONFIG_HOME points to,
// then starts the panel and waits for one of its windows to become visible.
bool XSession::startPanel(Panel panel) {
    const QString config = home_ ? home_->file(QStringLiteral("config")) : QString();
    std::unique_ptr<QProcess> started;
    switch (panel) {
    case Panel::Tint2:
        writeFile(config + QStringLiteral("/tint2/tint2rc"), tint2Panel);
        started = start(QStringLiteral("tint2"),
                        {QStringLiteral("-c"), config + QStringLiteral("/tint2/tint2rc")});
        break;
    case Panel::XfcePanel:
        writeFile(config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"),
                  xfcePanel);
        started = start(QStringLiteral("xfce4-panel"), {});
        break;
    case Panel::LxqtStatusNotifier:
    case Panel::LxqtWithTray:
        writeFile(config + QStringLiteral("/lxqt/panel.conf"),
                  QByteArray(lxqtPanel).replace("%1", panel == Panel::LxqtWithTray
                                                          ? "statusnotifier,tray"
                                                          : "statusnotifier"));
        started = start(QStringLiteral("lxqt-panel"), {});
        break;
    case Panel::Plasma:
        // kded holds the watcher; the proxy hands XEmbed icons on as items, as in a Plasma
        // session. Both stay when the shell restarts.
        if (sessionServices_.empty()) {
            for (const char* service : {"kded5", "xembedsniproxy"}) {
                auto process = start(QString::fromLatin1(service), {});
                if (!process)
                    return false;
                sessionServices_.push_back(std::move(process));
            }
        }
        started = start(QStringLiteral("plasmashell"), {});
        break;
    }
    panel_ = std::move(started);
    if (!panel_)
        return false;
    // Ready once its window is on the screen; a Plasma shell sets itself up on a first start.
    return waitUntil(
        [&] {
            // Ready means still running and xdotool finds at least one visible window of the
            // panel's pid; Plasma gets 60 s, the other panels 15 s.
            return panel_->state() == QProcess::Running &&
                   !run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), QString::number(panel_->processId())})
                        .trimmed()
                        .isEmpty();
        },
        panel == Panel::Plasma ? 60000 : 15000);
}

void XSession::stopPanel() {
    stop(panel_);
}

// Gathers the panel's pid and all its descendants; empty if no panel runs.
QList<qint64> XSession::panelPids() const {
    QList<qint64> pids;
    if (!panel_)
        return pids;
    pids << panel_->processId();
    // Children found by their parent in /proc, level by level.
    QMap<qint64, qint64> parentOf;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name in parentheses can itself hold spaces or ')', so fields start two
        // characters after the last ')': fields[0] is the state, fields[1] the parent pid.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf[pid] = fields[1].toLongLong();
    }
    // pids grows while it is walked, so each child added is itself searched for children. Example:
    // panel 100, child 200 of 100, 300 of 200 gives [100, 200, 300].
    for (qsizetype i = 0; i < pids.size(); ++i) {
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
            if (it.value() == pids[i])
                pids << it.key();
        }
    }
    return pids;
}

// Output is discarded and stderr appended to an e2e-<program name>.log beside the screenshot
// folder; null if the program does not start within 10 s.
std::unique_ptr<QProcess> XSession::start(const QString& program,
                                          const QStringList& arguments) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QStringLiteral(LW_SCREENSHOT_DIR "/../e2e-") +
                                      QFileInfo(program).fileName() + QStringLiteral(".log"),
                                  QIODevice::Append);
    process->start(program, arguments);
    if (!process->waitForStarted(10000))
        return nullptr;
    return process;
}

// SIGTERM first, SIGKILL after 5 s without an end; the pointer is reset, so a second call returns
// at once.
void XSession::stop(std::unique_ptr<QProcess>& process) {
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate(); // SIGTERM to this process id only
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

bool XSession::startServer() {
    // The server picks a free display number itself and tells it: no race with a server of
    // another test that is still shutting down on a number we guessed. Without -noreset it
    // would reset whenever its last client leaves, refusing connections meanwhile.
    server_ = std::make_unique<QProcess>();
    // Xvfb's stderr goes to its own log, appended across tests.
    server_->setStandardErrorFile(QStringLiteral(LW_SCREENSHOT_DIR "/../e2e-Xvfb.log"),
                                  QIODevice::Append);
    server_->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_->waitForStarted(10000))
        return false;
    // Waits for the display number line or for Xvfb to end; if it ended without printing, or 15 s
    // passed, fails.
    if (!waitUntil([&] { return server_->canReadLine() || server_->state() != QProcess::Running; },
                   15000) ||
        !server_->canReadLine())
        return false;
    // -displayfd 1 makes Xvfb print its display number on stdout; "1" becomes ":1".
    display_ = QLatin1Char(':') + QString::fromLatin1(server_->readLine()).trimmed();
    // The server counts as accepting connections once xdpyinfo prints anything on the new display.
    return waitUntil([&] {
        return server_->state() == QProcess::Running &&
               !run(QStringLiteral("xdpyinfo"), {}).isEmpty();
    });
}

// openbox gets --sm-disable so it does not try to reach a session manager; other managers get no
// arguments.
bool XSession::startWindowManager(const QString& program) {
    windowManager_ = start(program, program == QLatin1String("openbox")
                                        ? QStringList{QStringLiteral("--sm-disable")}
                                        : QStringList{});
    // The manager is ready once it has announced itself on the root window.
    return waitUntil([&] {
        // A manager that follows the EWMH rules sets _NET_SUPPORTING_WM_CHECK on the root window,
        // which xprop prints with "window id".
        return windowManager_->state() == QProcess::Running &&
               run(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                   .contains(QStringLiteral("window id"));
    });
}

// Up to five attempts, 200 ms apart; each failed attempt stops the host it started before the
// next.
bool XSession::startTrayHost() {
    // A host started right after another one ended may find the old one's tray selection
    // still held and give up: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startTrayHostOnce())
            return true;
        stop(trayHost_);
        QThread::msleep(200);
    }
    return false;
}

// trayer at the bottom right, 32 pixels high, docked, with a grey tint.
bool XSession::startTrayHostOnce() {
    trayHost_ =
        start(QStringLiteral("trayer"),
              {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
               QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
               QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
               QStringLiteral("true"), QStringLiteral("--expand"), QStringLiteral("true"),
               QStringLiteral("--transparent"), QStringLiteral("false"), QStringLiteral("--tint"),
               QStringLiteral("0x808080")});
    if (!trayHost_)
        return false;
    return waitUntil([&] {
               // Returning true when trayer has ended stops the wait early; the state check after
               // waitUntil then turns that into failure.
               if (trayHost_->state() != QProcess::Running)
                   return true;
               // trayer's window has the class name "panel", the same one dockedIcon looks for.
               return !run(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--classname"),
                            QStringLiteral("panel")})
                           .trimmed()
                           .isEmpty();
           }) &&
           trayHost_->state() == QProcess::Running;
}

void XSession::stopTrayHost() {
    stop(trayHost_);
}

// Returns stdout only, decoded as UTF-8; on a timeout the tool is killed and the result is empty,
// so callers read empty output as "nothing found".
QString XSession::run(const QString& tool, const QStringList& arguments, int timeoutMs) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(tool, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// xdotool prints one decimal window id per line; empty lines are dropped.
QStringList XSession::visibleWindows(qint64 pid) const {
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool XSession::windowShown(const QString& title) const {
    // xdotool --name takes a regular expression; escaping and anchoring make it match the whole
    // title literally.
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return !run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--name"), pattern})
                .trimmed()
                .isEmpty();
}

bool XSession::waitForWindow(const QString& title, int timeoutMs) const {
    // Same exact-title search as windowShown, polled until it finds a window or timeoutMs passes.
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return waitUntil(
        [&] {
            return !run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), pattern})
                        .trimmed()
                        .isEmpty();
        },
        timeoutMs);
}

QString XSession::waitForDockedIcon() const {
    QString icon;
    // The assignment inside the condition keeps the last result, which is empty if no icon docked
    // within 15 s.
    waitUntil([&] { return !(icon = dockedIcon()).isEmpty(); });
    return icon;
}

// Walks the window tree printed by xwininfo; lines inside the trayer panel are those indented
// deeper than the panel's own line.
QString XSession::dockedIcon() const {
    // A docked icon is a window of the program's class inside the tray host's panel.
    const QStringList lines =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
            .split(QLatin1Char('\n'));
    bool inPanel = false;
    int panelIndent = 0;
    for (const QString& line : lines) {
        // Counts the whitespace trimming removes, which is the line's indentation.
        const int indent = static_cast<int>(line.size() - line.trimmed().size());
        if (line.contains(QStringLiteral("(\"panel\" \"trayer\")"))) {
            inPanel = true;
            panelIndent = indent;
            continue;
        }
        // A window line at the panel's depth or shallower ends the panel's subtree.
        if (inPanel && indent <= panelIndent && line.contains(QStringLiteral("0x")))
            inPanel = false;
        static const QRegularExpression icon(
            QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"lanternwick\" \"Lanternwick\"\\)"));
        const auto match = icon.match(line);
        if (inPanel && match.hasMatch())
            return QString::number(match.captured(1).toULongLong(nullptr, 16));
    }
    return {};
}

// Captures with ImageMagick's import into LW_SCREENSHOT_DIR/<name>.png; the whole screen by
// default, or the given window id. True only if import exits with 0 within 15 s.
bool XSession::screenshot(const QString& name, const QString& window) const {
    const QString file = QStringLiteral(LW_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    return process.waitForFinished(15000) && process.exitCode() == 0;
}

bool XSession::minimiseWindow(const QString& title) const {
    // A manager ignores the request while it is still taking a new window in: asked again
    // until the window is gone.
    return waitUntil(
        [&] {
            // Sends the minimise request to every visible or hidden window with exactly this
            // title, then waits up to 1 s for it to leave the screen; rounds repeat for up to 8 s.
            run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"),
                 QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'),
                 QStringLiteral("windowminimize")});
            return waitUntil([&] { return !windowShown(title); }, 1000);
        },
        8000);
}

// The condition is checked before the deadline, so it runs at least once and an already true
// condition returns at once even with a zero timeout. Each false round processes events for up to
// 50 ms and sleeps 20 ms.
bool XSession::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Keeps the test's own D-Bus objects answering while it waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

ProgramUnderTest::ProgramUnderTest(const XSession& session) : session_(session) {
    // The program is copied into folder, and that copy is what start and startAnother run.
    program_ = folder.installProgram();
}

ProgramUnderTest::~ProgramUnderTest() {
    kill();
}

// Replaces process_. Only a failure to start counts; a process that has already exited still
// returns true.
bool ProgramUnderTest::start(const QStringList& arguments) {
    process_ = startAnother(arguments);
    // A start with "/EXIT" may have ended already.
    return process_->error() != QProcess::FailedToStart;
}

// Variables come from the session first, then this object's bus address, then extra_, each
// overriding the earlier. Never null; a failed start shows in the process's error().
std::unique_ptr<QProcess>
ProgramUnderTest::startAnother(const QStringList& arguments,
                               QProcess::ProcessChannelMode channels) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = session_.environment();
    if (!bus_.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_);
    for (const QString& name : extra_.keys())
        env.insert(name, extra_.value(name));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(channels);
    process->start(program_, arguments);
    process->waitForStarted(10000);
    return process;
}

// Uses the program's own bus if set, otherwise the session's. The connection name holds the pid so
// each program gets a connection of its own.
bool ProgramUnderTest::waitUntilAtRest() const {
    const QString address =
        bus_.isEmpty() ? session_.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"))
                       : bus_;
    const QString connectionName = QStringLiteral("at-rest-%1").arg(pid());
    bool atRest = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
        const QString name = BusResidence::serviceName(folder.path());
        // Calls to the program's objects are answered by its event loop, which runs once
        // start-up is over.
        atRest = bus.isConnected() && XSession::waitUntil([&] {
                     // Waits up to 15 s for the name the program registers for its folder; the
                     // Introspect call then blocks up to 30 s and counts only a reply, not an
                     // error.
                     return bus.interface()->isServiceRegistered(name).value();
                 }) &&
                 bus.call(QDBusMessage::createMethodCall(
                              name, QStringLiteral("/org/example/Lanternwick/Residence"),
                              QStringLiteral("org.freedesktop.DBus.Introspectable"),
                              QStringLiteral("Introspect")),
                          QDBus::Block, 30000)
                         .type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return atRest;
}

qint64 ProgramUnderTest::pid() const {
    // 0 when the program was never started.
    return process_ ? process_->processId() : 0;
}

bool ProgramUnderTest::running() const {
    return process_ && process_->state() == QProcess::Running;
}

bool ProgramUnderTest::waitForEnd(int timeoutMs) {
    // True at once when there is no process or it has already ended.
    return !process_ || process_->state() == QProcess::NotRunning ||
           process_->waitForFinished(timeoutMs);
}

void ProgramUnderTest::kill() {
    // process_ is kept after the kill, so ending() can still tell how it ended.
    if (running()) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

std::string ProgramUnderTest::ending() const {
    if (!process_)
        return "never started";
    if (process_->state() != QProcess::NotRunning)
        return "still running";
    return process_->exitStatus() == QProcess::CrashExit
               ? "crashed"
               : "exited with status " + std::to_string(process_->exitCode());
}
