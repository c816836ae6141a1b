#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "TempFolder.h"

// An X server of the test's own with an XEmbed tray host, and the real program in it.
// Everything it starts it stops by process id, also when a test fails.
class XSession {
public:
    // Real panels from Debian, each as a desktop runs it.
    enum class Panel {
        Tint2,              // XEmbed only
        XfcePanel,          // its notification area hosts XEmbed icons and StatusNotifierItems
        LxqtStatusNotifier, // StatusNotifierItems only
        LxqtWithTray,       // also its tray plugin, which hands XEmbed icons on as items
        Plasma, // plasmashell, with kded's watcher and the XEmbed proxy of a Plasma session
    };
    static const char* name(Panel panel);

    XSession();
    ~XSession();

    bool startServer();
    // A private session bus, with configuration and runtime folders of the session's own;
    // every process started afterwards (the program too) uses it.
    bool startBus();
    // Ends the session bus and starts a new one at the same address, as after a crash of the
    // bus daemon; programs connected to the old one lose their connection.
    bool restartBus();
    bool startPanel(Panel panel);
    void stopPanel();
    // The panel's process and those it started (Xfce runs its plugins apart).
    QList<qint64> panelPids() const;
    // The desktop the session's programs are told they run in (XDG_CURRENT_DESKTOP); a
    // desktop's services may only start there.
    void setDesktopName(const QString& name) { desktopName_ = name; }
    // The process environment of the session's programs.
    QProcessEnvironment environment() const;
    bool startTrayHost();
    // openbox (or another manager), for what needs one (minimising, frames, the active window).
    bool startWindowManager(const QString& program = QStringLiteral("openbox"));
    void stopTrayHost();
    QString display() const { return display_; }

    // Runs a tool of the X session (xdotool, xwininfo, import) and gives its output.
    QString run(const QString& tool, const QStringList& arguments, int timeoutMs = 10000) const;
    QStringList visibleWindows(qint64 pid) const;
    // Whether a window with exactly this title is shown now.
    bool windowShown(const QString& title) const;
    // Minimises the shown window with exactly this title; false if it stays on the screen.
    bool minimiseWindow(const QString& title) const;
    // Waits for a shown window with exactly this title.
    bool waitForWindow(const QString& title, int timeoutMs = 15000) const;
    // The program's icon window when it is docked in the tray host, else empty.
    QString dockedIcon() const;
    // Waits for the program's icon to dock; the icon window, or empty if it never does.
    QString waitForDockedIcon() const;
    bool screenshot(const QString& name, const QString& window = QStringLiteral("root")) const;

    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

private:
    bool startTrayHostOnce();
    bool startBusProcess();
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const;
    static void stop(std::unique_ptr<QProcess>& process);

    QString display_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> trayHost_;
    std::unique_ptr<QProcess> windowManager_;
    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> panel_;
    // What a desktop session runs beside its panel and keeps when the panel restarts.
    std::vector<std::unique_ptr<QProcess>> sessionServices_;
    QString busAddress_;
    QString busSocket_;
    QString desktopName_;
    std::unique_ptr<TempFolder> home_;
};

// The program copied into a program folder of its own and run on the session's display.
class ProgramUnderTest {
public:
    explicit ProgramUnderTest(const XSession& session);
    ~ProgramUnderTest();

    TempFolder folder;
    // Runs the program on this session bus instead of the session's.
    void setSessionBus(const QString& address) { bus_ = address; }
    // One more variable in the program's environment.
    void setEnvironment(const QString& name, const QString& value) { extra_.insert(name, value); }
    bool start(const QStringList& arguments = {});
    // Another start of the same program from the same folder, beside this one.
    std::unique_ptr<QProcess>
    startAnother(const QStringList& arguments = {},
                 QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels) const;
    qint64 pid() const;
    bool running() const;
    // Waits until start-up is over and the program waits for events (it needs a session bus).
    bool waitUntilAtRest() const;
    // How the program ended, for failure messages.
    std::string ending() const;
    bool waitForEnd(int timeoutMs = 15000);
    void kill();

private:
    const XSession& session_;
    QString program_;
    QString bus_;
    QProcessEnvironment extra_;
    std::unique_ptr<QProcess> process_;
};
