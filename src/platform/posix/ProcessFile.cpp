#include "platform/ProcessFile.h"

#include <QByteArray>
#include <climits>
#include <unistd.h>

namespace {
QByteArray programFileOf(const QByteArray& process) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/" + process + "/exe").constData(), target, sizeof target);
    if (n <= 0 || n == sizeof target)
        return {};
    QByteArray path(target, n);
    // The kernel marks a file that was removed or replaced after the process started.
    if (path.endsWith(" (deleted)"))
        path.chop(10);
    return path;
}
} // namespace

bool runsThisProgram(qint64 pid) {
    if (pid <= 0)
        return false;
    const QByteArray mine = programFileOf("self");
    return !mine.isEmpty() && programFileOf(QByteArray::number(pid)) == mine;
}
