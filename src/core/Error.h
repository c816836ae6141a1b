#pragma once

#include <QString>

// A failure as the program reports it: a number that the logic tests and a description
// that messages show.
struct LwError {
    int number = 0;
    QString description;

    bool failed() const { return number != 0; }
    static LwError none() { return {}; }

    static constexpr int Overflow = 6;
    static constexpr int FileNotFound = 53;
    static constexpr int DiskFull = 61;
    static constexpr int InputPastEnd = 62;
    static constexpr int PermissionDenied = 70;
    static constexpr int PathFileAccess = 75;
    static constexpr int Corrupted = 666;

    static LwError corrupted() { return {Corrupted, QStringLiteral("The File Is CORRUPTED")}; }
    static LwError inputPastEnd() {
        return {InputPastEnd, QStringLiteral("Input past end of file")};
    }
    static LwError overflow() { return {Overflow, QStringLiteral("Overflow")}; }
};
