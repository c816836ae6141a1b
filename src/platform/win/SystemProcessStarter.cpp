#include "platform/ProcessStarter.h"

#include "core/LocalText.h"
#include "platform/ChildReaper.h"

#include "platform/CommandLine.h"
#include "platform/win/CreateProcess.h"

#include <windows.h>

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
} // namespace

bool SystemProcessStarter::start(const QString& commandLine) {
    if (commandLine.contains(QChar(0))) {
        lastFailure_ = unreadableLine();
        return false;
    }
    // The command line goes to the system unchanged, in the ANSI code page.
    const QByteArray ansi = commandLine.toLocal8Bit();
    if (lwCreateProcess(ansi.constData()) != 0)
        return true;
    lastFailure_ = systemErrorText(GetLastError());
    return false;
}

SystemProcessStarter::SystemProcessStarter() : reaper_(std::make_unique<ChildReaper>()) {}

SystemProcessStarter::~SystemProcessStarter() = default;
