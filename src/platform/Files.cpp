#include "platform/Files.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace OsError {

using E = LwError;

LwError notAFile(bool isFolder) {
    if (isFolder)
        return {E::PathFileAccess, QString::fromLocal8Bit(std::strerror(EISDIR))};
    return {E::PathFileAccess, QStringLiteral("Not a regular file")};
}

LwError fromErrno(int e) {
    int number = 0;
    if (e == ENOENT)
        number = E::FileNotFound;
    else if (isDiskFull(e))
        number = E::DiskFull;
    else if (e == EACCES || e == EPERM || e == EROFS)
        number = E::PermissionDenied;
    else
        number = 1000 + e; // any other OS failure: a number of its own, never one the logic tests
    return {number, QString::fromLocal8Bit(std::strerror(e))};
}

LwError fromFile(const QFileDevice& file) {
    // Qt keeps no OS error number: what it reports and whether the file exists say enough.
    const QString text =
        file.errorString().isEmpty() ? QStringLiteral("Unknown error") : file.errorString();
    if (file.error() == QFileDevice::OpenError && !file.fileName().isEmpty() &&
        !QFileInfo::exists(file.fileName()))
        return {E::FileNotFound, text};
    if (file.error() == QFileDevice::PermissionsError)
        return {E::PermissionDenied, text};
    if (file.error() == QFileDevice::ResourceError)
        return {E::DiskFull, text};
    return {1000, text};
}

} // namespace OsError
