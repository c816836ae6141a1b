#pragma once

#include <QObject>
#include <QVector>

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
