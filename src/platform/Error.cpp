#include "platform/Error.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace LwErr {

LwError corrupted() {
    return {Corrupted, QStringLiteral("The File Is CORRUPTED")};
}
LwError inputPastEnd() {
    return {InputPastEnd, QStringLiteral("Input past end of file")};
}
LwError overflow() {
    return {Overflow, QStringLiteral("Overflow")};
}

LwError notAFile(bool isFolder) {
    if (isFolder)
        return {PathFileAccess, QString::fromLocal8Bit(std::strerror(EISDIR))};
    return {PathFileAccess, QStringLiteral("Not a regular file")};
}

LwError fromErrno(int e) {
    int number = 0;
    switch (e) {
    case ENOENT:
        number = FileNotFound;
        break;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        number = DiskFull;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = PermissionDenied;
        break;
    default:
        number = 1000 + e; // any other OS failure: a number of its own, never one the logic tests
        break;
    }
    return {number, QString::fromLocal8Bit(std::strerror(e))};
}

LwError fromFile(const QFileDevice& file) {
    // Qt keeps no OS error number: what it reports and whether the file exists say enough.
    const QString text =
        file.errorString().isEmpty() ? QStringLiteral("Unknown error") : file.errorString();
    if (file.error() == QFileDevice::OpenError && !file.fileName().isEmpty() &&
        !QFileInfo::exists(file.fileName()))
        return {FileNotFound, text};
    if (file.error() == QFileDevice::PermissionsError)
        return {PermissionDenied, text};
    if (file.error() == QFileDevice::ResourceError)
        return {DiskFull, text};
    return {1000, text};
}

} // namespace LwErr
