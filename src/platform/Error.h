#pragma once

#include <QString>

class QFileDevice;

// A failure as the program reports it: a number that the logic tests and a description
// that messages show.
struct LwError {
    int number = 0;
    QString description;

    bool failed() const { return number != 0; }
    static LwError none() { return {}; }
};

namespace LwErr {
constexpr int Overflow = 6;
constexpr int FileNotFound = 53;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int Corrupted = 666;

LwError corrupted();
LwError inputPastEnd();
LwError overflow();
// A path that names a folder, a FIFO or a device where a regular file is needed.
LwError notAFile(bool isFolder);
// Maps the last failure of a file device to a number and the OS's own description.
LwError fromFile(const QFileDevice& file);
LwError fromErrno(int errnoValue);
} // namespace LwErr
