#pragma once

#include <QString>

// Splits a trimmed path at its last folder separator: the folder part keeps the separator,
// the file part is everything after it (arguments of a command line included).
void SplitPath(const QString& path, QString& folderPart, QString& filePart);
