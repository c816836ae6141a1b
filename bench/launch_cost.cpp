// Cost of one launch: choosing a menu item until the child has executed its program, against
// a plain fork and exec of the same program that also waits for the exec to happen.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "notify/MenuCommands.h"
#include "platform/Dialogs.h"
#include "platform/Processes.h"

namespace {

struct SilentDialogs : Dialogs {
    int failures = 0;
    Answer messageBox(const QString&, const QString&, Icon, Buttons) override {
        ++failures;
        return Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&, int, int) override {
        return {};
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// fork, exec, and learn that the exec happened from a close-on-exec pipe, as Qt does. The
// child is reaped afterwards, outside the measured time.
pid_t forkExec(const char* program) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        const char failed = 1;
        (void)!write(fds[1], &failed, 1);
        _exit(127);
    }
    close(fds[1]);
    char buffer = 0;
    const bool started = read(fds[0], &buffer, 1) == 0;
    close(fds[0]);
    return started ? pid : -pid;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    MenuModel menu;
    menu.mnuItems[0] = {QStringLiteral("true"), QStringLiteral("/bin/true"), false, true};
    SystemProcessStarter starter;
    SilentDialogs dialogs;
    MenuCommands commands(menu, starter, dialogs);

    std::vector<double> launcher, baseline;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        commands.mnuItems_Click(0);
        auto t1 = std::chrono::steady_clock::now();
        const pid_t child = forkExec("/bin/true");
        auto t2 = std::chrono::steady_clock::now();
        waitpid(child < 0 ? -child : child, nullptr, 0);
        QCoreApplication::processEvents(); // lets the launcher collect its own children
        launcher.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        baseline.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    std::printf("launch_us %.1f\nforkexec_us %.1f\nfailures %d\n", median(launcher),
                median(baseline), dialogs.failures);
    return dialogs.failures == 0 ? 0 : 1;
}
