#include "platform/ProcessStarter.h"

#include "platform/ChildReaper.h"
#include "platform/LocalText.h"

#include "platform/CommandLine.h"
#include "platform/win/CreateProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

#include <windows.h>

#include <shellapi.h>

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
