/*
 * Tells whether an errno value reports a full disk (ENOSPC).
 */
#include "platform/OsError.h"

#include <cerrno>

bool OsError::isDiskFull(int e) {
    return e == ENOSPC;
}
