#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <memory>

// Starting the user's programs: the starter, the children it leaves, command lines split and
// quoted as the system's shell would, and whether a process is a copy of this program.

// Starts a command line as an independent process. Tests pass a recording fake.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // True when the new process was created; false when the command line could not be
    // understood or the program could not be executed.
    virtual bool start(const QString& commandLine) = 0;
    // Why the last start failed, in the system's words (for a message); empty if unknown.
    virtual QString lastFailure() const { return {}; }
};

class ChildReaper;

// The platform's own starter: CreateProcessA on Windows, a spawn without a shell elsewhere.
class SystemProcessStarter : public ProcessStarter {
public:
    SystemProcessStarter();
    ~SystemProcessStarter() override;
    bool start(const QString& commandLine) override;
    QString lastFailure() const override { return lastFailure_; }

private:
    QString lastFailure_;
    std::unique_ptr<ChildReaper> reaper_;
};

// Collects the exit of the programs the launcher started, as soon as each one ends, so that
// none is left behind as a zombie. It is woken by the kernel, never by a timer.
class ChildReaper : public QObject {
    Q_OBJECT
public:
    void watch(qint64 pid);

private:
    void sweep();
    QVector<qint64> unwatched_; // children without a process descriptor, reaped on the next start
};

// How the platform's starter reads a command line, and how a path is written so that it
// reads back as one word.

// The words of a command line as the starter passes them to the program: the program first.
// False for a line that cannot be started as it stands (unbalanced quotes, a NUL).
bool splitCommandLine(const QString& commandLine, QStringList* words);

// The path as one word of a command line: quoted where a space or a quote would split it.
QString quoteForCommandLine(const QString& path);

// Why splitCommandLine refused a line, for a message.
inline QString unreadableLine() {
    return QStringLiteral("The command line cannot be read: a quote is not closed, or it holds "
                          "a NUL character");
}

// Whether the process with this id runs the same program file as this process (the file at
// the same path; a file replaced by an update since it started counts as the same).
bool runsThisProgram(qint64 pid);
