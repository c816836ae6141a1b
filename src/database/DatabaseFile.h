#pragma once

#include <QByteArray>
#include <QString>

#include "core/Error.h"

// Whole-file access for the database. Saving replaces the file in one step, so a failure
// or a kill part-way leaves the previous file as it was.
namespace DatabaseFile {
// Every line the reader can look at: the banner, header, AutoStart line and 28 groups.
constexpr int LinesNeeded = 97;
// The longest line the program writes or reads: far beyond a command line anyone types (a
// program's whole argument list is held to 128 KiB an argument), and it keeps what a start
// reads of a hostile file to 97 such lines (under 25 MiB), whatever the file's size.
constexpr qsizetype MaxLineBytes = 256 * 1024;

struct Read {
    LwError error;
    QByteArray bytes;
    // Why someone other than the user or the administrator may have written the file (its
    // owner, or who else may write it), or empty.
    QString writableByOthers;
};
// Reads the file up to the end of its last line that the reader looks at (or the end of
// the file); only a regular file is read, a line longer than MaxLineBytes is corrupt.
Read readAll(const QString& path);
LwError replace(const QString& path, const QByteArray& bytes);
// The name a rejected database is kept under, beside it.
QString rejectedPath(const QString& path);
// Keeps the file at path under rejectedPath(path), replacing an older copy of the user's own.
LwError keepRejected(const QString& path);
// Removes what saves that ended part-way left beside the database.
void removeStaleTemporaries(const QString& path);
// Puts back the old content where a save in place ended part-way; true when it did.
bool restoreInterruptedSave(const QString& path);
} // namespace DatabaseFile
