#include "platform/ProcessStarter.h"

#include "platform/ActivationToken.h"
#include "platform/ChildReaper.h"
#include "platform/CommandLine.h"
#include "platform/LocalText.h"
#include "platform/posix/Gio.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A command line that is one URL, or one existing document or folder (a file that is no
// program): the desktop's default application for it opens it, as the desktop's own launchers
// do. Anything else is started as a program (and a missing one fails as such).
std::optional<QString> openableUri(const QStringList& words) {
    if (words.size() != 1)
        return std::nullopt;
    const QString& word = words.first();
    // A scheme of two letters or more: "C:" is a drive, never a URL.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(word).hasMatch())
        return QUrl(word, QUrl::StrictMode).isValid() ? std::optional(word) : std::nullopt;
    if (!word.contains(QLatin1Char('/')))
        return std::nullopt; // a program looked up in PATH
    const QByteArray path = LocalText::encode(word);
    struct stat status {};
    if (stat(path.constData(), &status) != 0)
        return std::nullopt;
    const bool document = S_ISREG(status.st_mode) && access(path.constData(), X_OK) != 0;
    if (!document && !S_ISDIR(status.st_mode))
        return std::nullopt;
    return QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(word).absoluteFilePath()).toEncoded());
}

// GIO finds the default application and starts it; its message says why it could not.
bool openWithDefaultApplication(const QString& uri, const LaunchNotice& notice, QString* failure) {
    const Gio* gio = Gio::get();
    if (!gio) {
        *failure = QStringLiteral("GIO, which finds the default application, cannot be loaded.");
        return false;
    }
    GAppLaunchContext* context = gio->launchContextNew();
    for (const char* variable : LaunchVariables)
        gio->launchContextUnsetenv(context, variable);
    if (!notice.variable.isEmpty())
        gio->launchContextSetenv(context, notice.variable.constData(), notice.value.constData());
    GError* error = nullptr;
    const bool launched = gio->launchDefaultForUri(uri.toUtf8().constData(), context, &error);
    gio->unref(context);
    if (launched)
        return true;
    *failure = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        gio->errorFree(error);
    return false;
}

// The launcher's environment without its own (spent) launch variables, with the new
// program's notice.
std::vector<QByteArray> childEnvironment(const LaunchNotice& notice) {
    std::vector<QByteArray> variables;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('='));
        if (std::none_of(std::begin(LaunchVariables), std::end(LaunchVariables),
                         [&](const char* spent) { return name == spent; }))
            variables.push_back(variable);
    }
    if (!notice.variable.isEmpty())
        variables.push_back(notice.variable + '=' + notice.value);
    return variables;
}

} // namespace

bool SystemProcessStarter::start(const QString& commandLine) {
    QStringList words;
    if (!splitCommandLine(commandLine, &words) || words.isEmpty()) {
        lastFailure_ = unreadableLine();
        return false;
    }
    const std::optional<QString> uri = openableUri(words);
    const LaunchNotice notice = announceLaunch(uri ? QStringLiteral("xdg-open") : words.first());
    if (uri) {
        const bool opened = openWithDefaultApplication(*uri, notice, &lastFailure_);
        if (!opened)
            withdrawLaunch(notice);
        return opened;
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
    std::vector<QByteArray> environment = childEnvironment(notice);
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        withdrawLaunch(notice);
        lastFailure_ = QString::fromLocal8Bit(std::strerror(failed));
        return false;
    }
    reaper_->watch(pid);
    return true;
}

SystemProcessStarter::SystemProcessStarter() : reaper_(std::make_unique<ChildReaper>()) {}

SystemProcessStarter::~SystemProcessStarter() = default;
