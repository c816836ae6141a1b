/*
 * Splits a path at its last separator, the folder part keeping the separator.
 */
#include "browse/SplitPath.h"

#include <QDir>

#include "core/TextRules.h"

void SplitPath(const QString& path, QString& folderPart, QString& filePart) {
    const QString trimmed = TextRules::trimSpaces(path);
    const qsizetype last = trimmed.lastIndexOf(QDir::separator());
    // With no separator, last is -1, so the whole trimmed text is the file part and the folder
    // part is empty.
    filePart = trimmed.mid(last + 1);
    folderPart = trimmed.left(trimmed.size() - filePart.size());
}
