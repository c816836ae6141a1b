/*
 * Tells whether the process with a given id runs this same executable, comparing both full image
 * paths without regard to case.
 */
#include "platform/ProcessFile.h"

#include <windows.h>

namespace {
bool imageOf(HANDLE process, wchar_t* path, DWORD size) {
    return QueryFullProcessImageNameW(process, 0, path, &size) != 0;
}
} // namespace

bool runsThisProgram(qint64 pid) {
    HANDLE other = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // A process that cannot be opened counts as not this program.
    if (!other)
        return false;
    wchar_t theirs[MAX_PATH * 2];
    wchar_t mine[MAX_PATH * 2];
    const bool known =
        imageOf(other, theirs, MAX_PATH * 2) && imageOf(GetCurrentProcess(), mine, MAX_PATH * 2);
    // The handle is closed whichever query failed.
    CloseHandle(other);
    return known && lstrcmpiW(theirs, mine) == 0;
}
