#include "platform/ProcessStarter.h"

#include "core/LocalText.h"
#include "platform/ChildReaper.h"
#include "platform/CommandLine.h"

#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <vector>

extern char** environ;

bool SystemProcessStarter::start(const QString& commandLine) {
    QStringList words;
    if (!splitCommandLine(commandLine, &words) || words.isEmpty()) {
        lastFailure_ = unreadableLine();
        return false;
    }
    std::vector<QByteArray> bytes;
    std::vector<char*> argv;
    for (const QString& word : words)
        bytes.push_back(LocalText::encode(word));
    for (QByteArray& word : bytes)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A spawn costs the same however large the launcher is, unlike a fork; it reports a
    // program that cannot be executed. The child gets a session of its own and default
    // signal handling, and keeps the launcher's environment and current folder.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        lastFailure_ = QString::fromLocal8Bit(std::strerror(failed));
        return false;
    }
    reaper_->watch(pid);
    return true;
}

SystemProcessStarter::SystemProcessStarter() : reaper_(std::make_unique<ChildReaper>()) {}

SystemProcessStarter::~SystemProcessStarter() = default;
