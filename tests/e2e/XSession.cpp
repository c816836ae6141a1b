#include "XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <unistd.h>

namespace {

QProcessEnvironment sessionEnvironment(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: the icon goes to the XEmbed tray host, not to a StatusNotifier watcher.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

} // namespace

XSession::XSession() = default;

XSession::~XSession() {
    stop(trayHost_);
    stop(windowManager_);
    stop(server_);
}

std::unique_ptr<QProcess> XSession::start(const QString& program,
                                          const QStringList& arguments) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(sessionEnvironment(display_));
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QStringLiteral(LW_SCREENSHOT_DIR "/../e2e-") +
                                      QFileInfo(program).fileName() + QStringLiteral(".log"),
                                  QIODevice::Append);
    process->start(program, arguments);
    if (!process->waitForStarted(10000))
        return nullptr;
    return process;
}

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
    server_->setStandardErrorFile(QStringLiteral(LW_SCREENSHOT_DIR "/../e2e-Xvfb.log"),
                                  QIODevice::Append);
    server_->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_->waitForStarted(10000))
        return false;
    if (!waitUntil([&] { return server_->canReadLine() || server_->state() != QProcess::Running; },
                   15000) ||
        !server_->canReadLine())
        return false;
    display_ = QLatin1Char(':') + QString::fromLatin1(server_->readLine()).trimmed();
    return waitUntil([&] {
        return server_->state() == QProcess::Running &&
               !run(QStringLiteral("xdpyinfo"), {}).isEmpty();
    });
}

bool XSession::startWindowManager() {
    windowManager_ = start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The manager is ready once it has announced itself on the root window.
    return waitUntil([&] {
        return windowManager_->state() == QProcess::Running &&
               run(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                   .contains(QStringLiteral("window id"));
    });
}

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
               if (trayHost_->state() != QProcess::Running)
                   return true;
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

QString XSession::run(const QString& tool, const QStringList& arguments, int timeoutMs) const {
    QProcess process;
    process.setProcessEnvironment(sessionEnvironment(display_));
    process.start(tool, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList XSession::visibleWindows(qint64 pid) const {
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool XSession::waitForWindow(const QString& title, int timeoutMs) const {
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

QString XSession::dockedIcon() const {
    // A docked icon is a window of the program's class inside the tray host's panel.
    const QStringList lines =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
            .split(QLatin1Char('\n'));
    bool inPanel = false;
    int panelIndent = 0;
    for (const QString& line : lines) {
        const int indent = static_cast<int>(line.size() - line.trimmed().size());
        if (line.contains(QStringLiteral("(\"panel\" \"trayer\")"))) {
            inPanel = true;
            panelIndent = indent;
            continue;
        }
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

bool XSession::screenshot(const QString& name, const QString& window) const {
    const QString file = QStringLiteral(LW_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    QProcess process;
    process.setProcessEnvironment(sessionEnvironment(display_));
    process.start(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    return process.waitForFinished(15000) && process.exitCode() == 0;
}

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
    program_ = folder.installProgram();
}

ProgramUnderTest::~ProgramUnderTest() {
    kill();
}

bool ProgramUnderTest::start(const QStringList& arguments) {
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = sessionEnvironment(session_.display());
    if (!bus_.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_);
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->start(program_, arguments);
    return process_->waitForStarted(10000);
}

qint64 ProgramUnderTest::pid() const {
    return process_ ? process_->processId() : 0;
}

bool ProgramUnderTest::running() const {
    return process_ && process_->state() == QProcess::Running;
}

bool ProgramUnderTest::waitForEnd(int timeoutMs) {
    return !process_ || process_->state() == QProcess::NotRunning ||
           process_->waitForFinished(timeoutMs);
}

void ProgramUnderTest::kill() {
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
