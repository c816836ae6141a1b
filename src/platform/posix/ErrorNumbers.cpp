#include "platform/OsError.h"

#include <cerrno>

bool OsError::isDiskFull(int e) {
    return e == ENOSPC || e == EDQUOT; // a full disk, or the user's share of it used up
}
