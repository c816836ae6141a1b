#pragma once

#include <QSet>
#include <QStringList>

#include "platform/Processes.h"

// Remembers every command line it is asked to start; those in `failing` fail.
class RecordingStarter : public ProcessStarter {
public:
    QStringList started;
    QSet<QString> failing;

    bool start(const QString& commandLine) override {
        started << commandLine;
        return !failing.contains(commandLine);
    }
};
