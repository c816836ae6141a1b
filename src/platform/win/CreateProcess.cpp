#include "platform/win/CreateProcess.h"

#include <cstring>
#include <vector>
#include <windows.h>

extern "C" int lwCreateProcess(const char* commandLine) {
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup; // 68 bytes on 32-bit Windows
    PROCESS_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(commandLine, commandLine + std::strlen(commandLine) + 1);
    const BOOL created = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &info);
    if (created) {
        // The launcher neither waits for nor watches what it starts.
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    return created ? 1 : 0;
}
