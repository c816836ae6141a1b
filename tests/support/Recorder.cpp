#include "Recorder.h"

#include "platform/Files.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <algorithm>

Recorder::Recorder()
    : output_(QStringLiteral(LW_TEST_TMP "/recorder-%1.txt")
                  .arg(QUuid::createUuid().toString(QUuid::Id128))) {}

QString Recorder::program() const {
    return QStringLiteral(LW_RECORDER_PATH);
}

QString Recorder::outputFile() const {
    return output_;
}

QString Recorder::commandLine(const QString& arguments) const {
    QString line = program() + QLatin1Char(' ') + output_;
    if (!arguments.isEmpty())
        line += QLatin1Char(' ') + arguments;
    return line;
}

static std::vector<RecorderRun> parse(const QByteArray& data) {
    std::vector<RecorderRun> runs;
    RecorderRun current;
    for (const QByteArray& line : data.split('\n')) {
        if (line.startsWith("pid=")) {
            current = RecorderRun{};
            current.pid = line.mid(4).toLongLong();
        } else if (line.startsWith("cwd=")) {
            current.cwd = LocalText::decode(line.mid(4));
        } else if (line.startsWith("arg=")) {
            current.args << LocalText::decode(line.mid(4));
        } else if (line.startsWith("env=")) {
            const QString variable = QString::fromUtf8(line.mid(4));
            const qsizetype equals = variable.indexOf(QLatin1Char('='));
            current.launchVariables.insert(variable.left(equals), variable.mid(equals + 1));
        } else if (line == "end") {
            runs.push_back(current);
        }
    }
    // Programs started one after another get rising pids.
    std::sort(runs.begin(), runs.end(),
              [](const RecorderRun& a, const RecorderRun& b) { return a.pid < b.pid; });
    return runs;
}

std::vector<RecorderRun> Recorder::waitFor(int count, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    std::vector<RecorderRun> runs;
    do {
        QFile file(output_);
        if (file.open(QIODevice::ReadOnly))
            runs = parse(file.readAll());
        if (static_cast<int>(runs.size()) >= count)
            break;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return runs;
}
