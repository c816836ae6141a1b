#include "database/DatabaseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace DatabaseFile {

LwError readAll(const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LwErr::fromFile(file);
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LwErr::fromFile(file);
    return LwError::none();
}

LwError replace(const QString& path, const QByteArray& bytes) {
    // A rename would replace a read-only file, which its owner made read-only to keep it:
    // honour the mark even where the rights would allow the write (as for the superuser).
    const QFileInfo existing(path);
    if (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner))
        return LwErr::fromErrno(EACCES);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return LwErr::fromFile(file);
    if (file.write(bytes) != bytes.size()) {
        const LwError error = LwErr::fromFile(file);
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return LwErr::fromFile(file);
    return LwError::none();
}

} // namespace DatabaseFile
