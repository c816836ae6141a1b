#pragma once

#include <QString>
#include <QStringList>

// The machine's "drives": on Windows the drive letters, elsewhere the mounted volumes that
// can hold user files, each named by its root folder.
namespace Volumes {
QStringList list();
// The volume that holds an existing path, or an empty text.
QString holding(const QString& path);
} // namespace Volumes
