#include "database/Database.h"

#include "core/ModLanternwick.h"
#include "database/DatabaseFile.h"

QString databasePath(const ModLanternwick& mod) {
    return mod.AppFolder + QStringLiteral("Lanternwick.ini");
}

DatabaseRead readDatabase(const QString& path) {
    DatabaseRead read;
    QByteArray bytes;
    read.error = DatabaseFile::readAll(path, &bytes);
    if (!read.error.failed())
        read.error = DatabaseFormat::read(bytes, &read.content);
    return read;
}

DatabaseWrite writeDatabase(const QString& path, const SlotArray& items, bool autoStart,
                            const QString& version, const QString& programFolder,
                            bool keepRejectedFirst) {
    DatabaseWrite write;
    if (keepRejectedFirst) {
        write.error = DatabaseFile::keepRejected(path);
        if (write.error.number == LwError::FileNotFound)
            write.error = LwError::none(); // removed meanwhile: nothing is left to keep
        write.rejectedKept = !write.error.failed();
        if (write.error.failed())
            return write;
    }
    write.error = DatabaseFile::replace(
        path, DatabaseFormat::write(items, autoStart, version, programFolder));
    return write;
}
