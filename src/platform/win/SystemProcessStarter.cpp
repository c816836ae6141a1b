#include "platform/ProcessStarter.h"

#include "core/LocalText.h"
#include "platform/ChildReaper.h"

#include "platform/win/CreateProcess.h"

bool SystemProcessStarter::start(const QString& commandLine) {
    if (commandLine.contains(QChar(0)))
        return false;
    // The command line goes to the system unchanged, in the ANSI code page.
    const QByteArray ansi = commandLine.toLocal8Bit();
    return lwCreateProcess(ansi.constData()) != 0;
}

SystemProcessStarter::SystemProcessStarter() : reaper_(std::make_unique<ChildReaper>()) {}

SystemProcessStarter::~SystemProcessStarter() = default;
