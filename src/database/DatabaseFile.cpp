#include "database/DatabaseFile.h"

#include "platform/FileAccess.h"

namespace DatabaseFile {

LwError readAll(const QString& path, QByteArray* bytes) {
    FileAccess::RegularFile file;
    if (const LwError error = file.open(path); error.failed())
        return error;
    // The reader never looks past line 97, so nothing after its line end is read: a huge
    // tail costs neither time nor memory. A line may be long, so the lines are what count.
    constexpr qint64 Chunk = 64 * 1024;
    qsizetype lineEnds = 0;
    qsizetype scanned = 0;
    while (lineEnds < LinesNeeded) {
        const qsizetype before = bytes->size();
        if (const LwError error = file.read(Chunk, bytes); error.failed())
            return error;
        if (bytes->size() == before)
            break;
        for (qsizetype i = scanned; i < bytes->size() && lineEnds < LinesNeeded; ++i)
            lineEnds += bytes->at(i) == '\r';
        scanned = bytes->size();
    }
    return LwError::none();
}

LwError replace(const QString& path, const QByteArray& bytes) {
    return FileAccess::replace(path, bytes);
}

QString rejectedPath(const QString& path) {
    return path + QStringLiteral(".rejected");
}

LwError keepRejected(const QString& path) {
    return FileAccess::copy(path, rejectedPath(path));
}

void removeStaleTemporaries(const QString& path) {
    FileAccess::removeStaleTemporaries(path);
}

} // namespace DatabaseFile
