#include "platform/Processes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <optional>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/Files.h"
#include "platform/win/CreateProcess.h"

namespace {
// The system's own words for an error, without the line end it puts after them.
QString systemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    LocalFree(text);
    if (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    return result;
}
// A command line that is one URL, or one existing document or folder (a file that the system
// would not run as a program): the shell opens it with its default application, as Explorer
// does. Anything else goes to CreateProcess unchanged (and a missing program fails there).
std::optional<QString> openableTarget(const QString& commandLine) {
    QStringList words;
    if (!splitCommandLine(commandLine, &words) || words.size() != 1)
        return std::nullopt;
    const QString& word = words.first();
    // A scheme of two letters or more: "C:" is a drive, never a URL.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(word).hasMatch())
        return QUrl(word, QUrl::StrictMode).isValid() ? std::optional(word) : std::nullopt;
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(word.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // The kinds of file the system runs as programs, as the command prompt knows them.
        const QString pathExt =
            qEnvironmentVariable("PATHEXT", QStringLiteral(".COM;.EXE;.BAT;.CMD"));
        const QString suffix = QLatin1Char('.') + QFileInfo(word).suffix();
        if (suffix.size() > 1 && pathExt.split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                     .contains(suffix, Qt::CaseInsensitive))
            return std::nullopt;
    }
    return QDir::toNativeSeparators(QFileInfo(word).absoluteFilePath());
}

// The shell's default verb for the target; its own words say why it could not.
bool openWithShell(const QString& target, QString* failure) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpFile = reinterpret_cast<LPCWSTR>(target.utf16());
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info))
        return true;
    *failure = systemErrorText(GetLastError());
    return false;
}

} // namespace

bool SystemProcessStarter::start(const QString& commandLine) {
    if (commandLine.contains(QChar(0))) {
        lastFailure_ = unreadableLine();
        return false;
    }
    if (const std::optional<QString> target = openableTarget(commandLine))
        return openWithShell(*target, &lastFailure_);
    // The command line goes to the system unchanged, in the ANSI code page.
    const QByteArray ansi = commandLine.toLocal8Bit();
    if (lwCreateProcess(ansi.constData()) != 0)
        return true;
    lastFailure_ = systemErrorText(GetLastError());
    return false;
}

SystemProcessStarter::SystemProcessStarter() : reaper_(std::make_unique<ChildReaper>()) {}

SystemProcessStarter::~SystemProcessStarter() = default;

// Windows keeps no zombies: a started program's handle is closed as soon as it is created.
void ChildReaper::watch(qint64) {}
void ChildReaper::sweep() {}

QString quoteForCommandLine(const QString& path) {
    return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

bool splitCommandLine(const QString& commandLine, QStringList* words) {
    // Words apart at blanks; double quotes hold blanks, as the C run time reads them.
    if (commandLine.contains(QChar(0)))
        return false;
    words->clear();
    QString word;
    bool quoted = false;
    bool any = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (any)
                *words << word;
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        *words << word;
    return !quoted;
}

namespace {
bool imageOf(HANDLE process, wchar_t* path, DWORD size) {
    return QueryFullProcessImageNameW(process, 0, path, &size) != 0;
}
} // namespace

bool runsThisProgram(qint64 pid) {
    HANDLE other = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!other)
        return false;
    wchar_t theirs[MAX_PATH * 2];
    wchar_t mine[MAX_PATH * 2];
    const bool known =
        imageOf(other, theirs, MAX_PATH * 2) && imageOf(GetCurrentProcess(), mine, MAX_PATH * 2);
    CloseHandle(other);
    return known && lstrcmpiW(theirs, mine) == 0;
}
