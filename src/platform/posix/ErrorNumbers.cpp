#include "platform/OsError.h"

#include <cerrno>
#include <cstring>

namespace OsError {

using E = LwError;

LwError fromErrno(int e) {
    int number = 0;
    switch (e) {
    case ENOENT:
        number = E::FileNotFound;
        break;
    case ENOSPC:
    case EDQUOT:
        number = E::DiskFull;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = E::PermissionDenied;
        break;
    default:
        number = 1000 + e; // any other OS failure: a number of its own, never one the logic tests
        break;
    }
    return {number, QString::fromLocal8Bit(std::strerror(e))};
}

} // namespace OsError
