#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "TempFolder.h"

// An X server of the test's own with an XEmbed tray host, and the real program in it.
// Everything it starts it stops by process id, also when a test fails.
class XSession {
public:
    XSession();
    ~XSession();

    bool startServer();
    bool startTrayHost();
    // openbox, for what needs a window manager (minimising, frames, the active window).
    bool startWindowManager();
    void stopTrayHost();
    QString display() const { return display_; }

    // Runs a tool of the X session (xdotool, xwininfo, import) and gives its output.
    QString run(const QString& tool, const QStringList& arguments, int timeoutMs = 10000) const;
    QStringList visibleWindows(qint64 pid) const;
    // Waits for a shown window with exactly this title.
    bool waitForWindow(const QString& title, int timeoutMs = 15000) const;
    // The program's icon window when it is docked in the tray host, else empty.
    QString dockedIcon() const;
    bool screenshot(const QString& name, const QString& window = QStringLiteral("root")) const;

    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

private:
    bool startTrayHostOnce();
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const;
    static void stop(std::unique_ptr<QProcess>& process);

    QString display_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> trayHost_;
    std::unique_ptr<QProcess> windowManager_;
};

// The program copied into a program folder of its own and run on the session's display.
class ProgramUnderTest {
public:
    explicit ProgramUnderTest(const XSession& session);
    ~ProgramUnderTest();

    TempFolder folder;
    // Runs the program on this session bus instead of none.
    void setSessionBus(const QString& address) { bus_ = address; }
    bool start(const QStringList& arguments = {});
    qint64 pid() const;
    bool running() const;
    // How the program ended, for failure messages.
    std::string ending() const;
    bool waitForEnd(int timeoutMs = 15000);
    void kill();

private:
    const XSession& session_;
    QString program_;
    QString bus_;
    std::unique_ptr<QProcess> process_;
};
