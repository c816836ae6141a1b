/*
 * Reaps ended child processes so they do not linger as zombies. Each watched pid gets a process
 * descriptor whose notifier does a blocking waitpid once it fires. Where no descriptor opens, the
 * pid is kept and polled by sweep at the start of each later watch call.
 */
#include "platform/ChildReaper.h"

#include <QSocketNotifier>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

void ChildReaper::watch(qint64 pid) {
    sweep();
#ifdef SYS_pidfd_open
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    const int fd = -1;
#endif
    if (fd < 0) {
        unwatched_ << pid;
        return;
    }
    // A process descriptor becomes readable when the process ends.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [notifier, fd, pid] {
        // Disabled first so that the still-readable descriptor does not fire again before
        // deleteLater runs.
        notifier->setEnabled(false);
        ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
        ::close(fd);
        notifier->deleteLater();
    });
}

void ChildReaper::sweep() {
    // Walks backwards so that removeAt leaves the indices still to visit unchanged.
    for (qsizetype i = unwatched_.size() - 1; i >= 0; --i) {
        // Zero means still running; a reaped child or a pid that cannot be waited for (-1) leaves
        // the list.
        if (::waitpid(static_cast<pid_t>(unwatched_[i]), nullptr, WNOHANG) != 0)
            unwatched_.removeAt(i);
    }
}
