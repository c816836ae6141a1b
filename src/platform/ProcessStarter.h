#pragma once

#include <QString>
#include <memory>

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
