#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Starts a command line as an independent process. Tests pass a recording fake.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // True when the new process was created; false when the command line could not be
    // understood or the program could not be executed.
    virtual bool start(const QString& commandLine) = 0;
};

class ChildReaper;

// The platform's own starter: CreateProcessA on Windows, a spawn without a shell elsewhere.
class SystemProcessStarter : public ProcessStarter {
public:
    SystemProcessStarter();
    ~SystemProcessStarter() override;
    bool start(const QString& commandLine) override;

private:
    std::unique_ptr<ChildReaper> reaper_;
};

// The words of a command line as the starter passes them to the program: the program first.
// False for a line that cannot be started as it stands (unbalanced quotes, a NUL).
bool splitCommandLine(const QString& commandLine, QStringList* words);

// The path as one word of a command line: quoted where a space or a quote would split it.
QString quoteForCommandLine(const QString& path);
