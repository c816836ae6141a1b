#pragma once

#include <QByteArray>
#include <QString>

#include "core/Error.h"

// Whole-file access for the database. Saving replaces the file in one step, so a failure
// or a kill part-way leaves the previous file as it was.
namespace DatabaseFile {
// Every line the reader can look at: the banner, header, AutoStart line and 28 groups.
constexpr int LinesNeeded = 97;

// Reads the file up to the end of its last line that the reader looks at (or the end of
// the file); only a regular file is read.
LwError readAll(const QString& path, QByteArray* bytes);
LwError replace(const QString& path, const QByteArray& bytes);
// The name a rejected database is kept under, beside it.
QString rejectedPath(const QString& path);
// Keeps the file at path under rejectedPath(path), replacing an older one.
LwError keepRejected(const QString& path);
// Removes what saves that ended part-way left beside the database.
void removeStaleTemporaries(const QString& path);
} // namespace DatabaseFile
