#pragma once

#include <QByteArray>
#include <QString>

#include "platform/Error.h"

// Whole-file access for the database. Saving replaces the file in one step, so a failure
// or a kill part-way leaves the previous file as it was.
namespace DatabaseFile {
LwError readAll(const QString& path, QByteArray* bytes);
LwError replace(const QString& path, const QByteArray& bytes);
} // namespace DatabaseFile
