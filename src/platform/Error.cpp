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
    // Qt words the failure with the OS's own description; recover the number from it.
    const QString text = file.errorString();
    for (int e : {ENOSPC, EACCES, EPERM, EROFS, ENOENT}) {
        if (text.contains(QString::fromLocal8Bit(std::strerror(e))))
            return {fromErrno(e).number, text};
    }
    if (file.error() == QFileDevice::OpenError && !file.fileName().isEmpty() &&
        !QFileInfo::exists(file.fileName()))
        return {FileNotFound, text};
    if (file.error() == QFileDevice::PermissionsError)
        return {PermissionDenied, text};
    if (file.error() == QFileDevice::ResourceError)
        return {DiskFull, text};
    return {1000, text.isEmpty() ? QStringLiteral("Unknown error") : text};
}

} // namespace LwErr
