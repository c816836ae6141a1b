#pragma once

#include "core/Error.h"

class QFileDevice;

// Failures of the OS as the program reports them: the number comes from the call, the text
// is the OS's own description.
namespace OsError {
// A path that names a folder, a FIFO or a device where a regular file is needed.
LwError notAFile(bool isFolder);
// Maps the last failure of a file device to a number and its description.
LwError fromFile(const QFileDevice& file);
LwError fromErrno(int errnoValue);
// Whether an errno value says the disk (or the user's share of it) is full: the numbers differ
// from system to system.
bool isDiskFull(int errnoValue);
} // namespace OsError
