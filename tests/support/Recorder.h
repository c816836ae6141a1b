#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// Reads what the recorder program wrote, waiting for the expected number of records.
struct RecorderRun {
    qint64 pid = 0;
    QString cwd;
    QStringList args;
    QMap<QString, QString> launchVariables; // DESKTOP_STARTUP_ID, XDG_ACTIVATION_TOKEN
};

class Recorder {
public:
    Recorder();
    QString program() const;    // the recorder's path
    QString outputFile() const; // where its records go
    // A command line that runs the recorder with these (already quoted) arguments.
    QString commandLine(const QString& arguments = QString()) const;
    // Records in start order (by pid); waits up to a few seconds for `count` of them.
    std::vector<RecorderRun> waitFor(int count, int timeoutMs = 10000) const;

private:
    QString output_;
};
