#include "platform/Processes.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstring>
#include <glib.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/Files.h"
#include "platform/WindowSystem.h"
#include "platform/posix/Gio.h"

extern char** environ;

namespace {

bool asciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool asciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A URL's scheme and its colon: a letter, then one or more letters, digits, "+", "." or "-".
bool startsWithScheme(const QString& word) {
    const qsizetype colon = word.indexOf(QLatin1Char(':'));
    if (colon < 2 || !asciiLetter(word.front()))
        return false;
    return std::all_of(word.begin() + 1, word.begin() + colon, [](QChar c) {
        return asciiLetter(c) || asciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('.') ||
               c == QLatin1Char('-');
    });
}

// A command line that is one URL, or one existing document or folder (a file that is no
// program): the desktop's default application for it opens it, as the desktop's own launchers
// do. Anything else is started as a program (and a missing one fails as such).
std::optional<QString> openableUri(const QStringList& words) {
    if (words.size() != 1)
        return std::nullopt;
    const QString& word = words.first();
    // A scheme of two letters or more: "C:" is a drive, never a URL.
    if (startsWithScheme(word))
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
        notifier->setEnabled(false);
        ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
        ::close(fd);
        notifier->deleteLater();
    });
}

void ChildReaper::sweep() {
    for (qsizetype i = unwatched_.size() - 1; i >= 0; --i) {
        if (::waitpid(static_cast<pid_t>(unwatched_[i]), nullptr, WNOHANG) != 0)
            unwatched_.removeAt(i);
    }
}

QString quoteForCommandLine(const QString& path) {
    // Characters no shell reads as anything but themselves need no quotes.
    const bool plain = !path.isEmpty() && std::all_of(path.begin(), path.end(), [](QChar c) {
        return asciiLetter(c) || asciiDigit(c) || QStringView(u"_./+,:@%=-").contains(c);
    });
    if (plain)
        return path;
    gchar* quoted = g_shell_quote(LocalText::encode(path).constData());
    const QString result = LocalText::decode(quoted);
    g_free(quoted);
    return result;
}

namespace {

// GLib's parser takes a "#" at the start of a word for a comment and drops the rest of the
// line; in a command line it is an ordinary character ("xsetroot -solid #336699"), so such a
// "#" is escaped first. Quotes are followed so that a quoted "#" stays as it is.
QByteArray hashesAsCharacters(const QByteArray& line) {
    QByteArray out;
    out.reserve(line.size() + 8);
    bool single = false;
    bool dbl = false;
    bool wordStart = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (single) {
            out += c;
            single = c != '\'';
            continue;
        }
        if (dbl) {
            out += c;
            if (c == '\\' && i + 1 < line.size())
                out += line.at(++i);
            else if (c == '"')
                dbl = false;
            continue;
        }
        if (c == '\\' && i + 1 < line.size()) {
            out += c;
            out += line.at(++i);
            wordStart = false;
            continue;
        }
        if (c == '#' && wordStart) {
            out += "\\#";
            wordStart = false;
            continue;
        }
        single = c == '\'';
        dbl = c == '"';
        wordStart = c == ' ' || c == '\t' || c == '\n';
        out += c;
    }
    return out;
}

} // namespace

bool splitCommandLine(const QString& commandLine, QStringList* words) {
    // A NUL would cut the line where the program sees it: such a line is not started.
    if (commandLine.contains(QChar(0)))
        return false;
    // The shell's quoting rules, but no shell: no expansion, no substitution, no
    // redirection, so the text can only name a program and its arguments.
    const QByteArray bytes = hashesAsCharacters(LocalText::encode(commandLine));
    gint argc = 0;
    gchar** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(bytes.constData(), &argc, &argv, &error)) {
        g_clear_error(&error);
        return false;
    }
    words->clear();
    for (gint i = 0; i < argc; ++i)
        *words << LocalText::decode(argv[i]);
    g_strfreev(argv);
    return true;
}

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
