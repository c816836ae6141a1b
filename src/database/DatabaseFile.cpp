#include "database/DatabaseFile.h"

#include "platform/Files.h"

namespace DatabaseFile {

Read readAll(const QString& path) {
    Read read;
    FileAccess::RegularFile file;
    if (read.error = file.open(path); read.error.failed())
        return read;
    read.writableByOthers = file.writableByOthers();
    // The reader never looks past line 97, so nothing after its line end is read: a huge
    // tail costs neither time nor memory, and a line that runs on is refused once too long.
    constexpr qint64 Chunk = 64 * 1024;
    QByteArray& bytes = read.bytes;
    qsizetype lineEnds = 0;
    qsizetype lineStart = 0;
    while (lineEnds < LinesNeeded) {
        const qsizetype before = bytes.size();
        if (read.error = file.read(Chunk, &bytes); read.error.failed())
            return read;
        if (bytes.size() == before)
            break;
        for (qsizetype i = before; i < bytes.size() && lineEnds < LinesNeeded; ++i) {
            if (bytes.at(i) == '\r') {
                ++lineEnds;
                lineStart = i + 1;
            }
        }
        // The line runs on past the longest the program writes (the LF of the last line end
        // leads it).
        if (lineEnds < LinesNeeded && bytes.size() - lineStart > MaxLineBytes + 1) {
            read.error = LwError::corrupted();
            return read;
        }
    }
    return read;
}

LwError replace(const QString& path, const QByteArray& bytes) {
    return FileAccess::replace(path, bytes);
}

QString rejectedPath(const QString& path) {
    return path + QStringLiteral(".rejected");
}

LwError keepRejected(const QString& path) {
    return FileAccess::keepCopy(path, rejectedPath(path));
}

void removeStaleTemporaries(const QString& path) {
    FileAccess::removeStaleTemporaries(path);
}

bool restoreInterruptedSave(const QString& path) {
    return FileAccess::recoverInterruptedSave(path) == FileAccess::Recovery::Restored;
}

} // namespace DatabaseFile
