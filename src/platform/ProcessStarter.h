#pragma once

#include <QString>

// Starts a command line as an independent process. Tests pass a recording fake.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // True when the new process was created; false when the command line could not be
    // understood or the program could not be executed.
    virtual bool start(const QString& commandLine) = 0;
};

// The platform's own starter: CreateProcessA on Windows, a detached exec elsewhere.
class SystemProcessStarter : public ProcessStarter {
public:
    bool start(const QString& commandLine) override;
};

// The path as one word of a command line: quoted where a space or a quote would split it.
QString quoteForCommandLine(const QString& path);
