/*
 * Joins the file layer and the text layout. Reading first undoes a save that was cut off part-way,
 * then reads the bytes, and parses them only when that read succeeded, so a file error is never
 * replaced by a parse error. Writing builds the whole text and refuses it if any line is too long.
 * It can keep the rejected file first, and only then replaces the file on disk.
 */
#include "database/Database.h"

#include "core/ModLanternwick.h"
#include "database/DatabaseFile.h"

QString databasePath(const ModLanternwick& mod) {
    return mod.AppFolder + QStringLiteral("Lanternwick.ini");
}

DatabaseRead readDatabase(const QString& path) {
    DatabaseRead read;
    read.restored = DatabaseFile::restoreInterruptedSave(path);
    const DatabaseFile::Read file = DatabaseFile::readAll(path);
    read.error = file.error;
    read.writableByOthers = file.writableByOthers;
    if (!read.error.failed())
        read.error = DatabaseFormat::read(file.bytes, &read.content);
    return read;
}

DatabaseWrite writeDatabase(const QString& path, const SlotArray& items, bool autoStart,
                            const QString& version, const QString& programFolder,
                            bool keepRejectedFirst) {
    DatabaseWrite write;
    const QByteArray bytes = DatabaseFormat::write(items, autoStart, version, programFolder);
    // A line the reader would refuse is not written: the file on disk keeps what it has.
    for (const QByteArray& line : bytes.split('\r')) {
        // Each piece after a split at CR still starts with the LF of the line end before it, hence
        // the one extra byte, the same allowance the reader grants; the piece after the final CR
        // LF is just that LF.
        if (line.size() > DatabaseFile::MaxLineBytes + 1) {
            write.error = {LwError::Overflow,
                           QStringLiteral("A name or command line is longer than %1 KiB")
                               .arg(DatabaseFile::MaxLineBytes / 1024)};
            return write;
        }
    }
    if (keepRejectedFirst) {
        write.error = DatabaseFile::keepRejected(path);
        if (write.error.number == LwError::FileNotFound)
            write.error = LwError::none(); // removed meanwhile: nothing is left to keep
        write.rejectedKept = !write.error.failed();
        if (write.error.failed())
            return write;
    }
    write.error = DatabaseFile::replace(path, bytes);
    return write;
}
