/*
 * Gives each test a private program folder under the test temporary area, which goes away with the
 * object. It has helpers to write and read files there, to copy in the built program beside its
 * companions, and to write the database in the program's own format.
 */
#include "TempFolder.h"

#include "database/DatabaseFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TempFolder::TempFolder() : dir_(QStringLiteral(LW_TEST_TMP "/folder-XXXXXX")) {}

QString TempFolder::path() const {
    return dir_.path();
}

QString TempFolder::appFolder() const {
    return dir_.path() + QLatin1Char('/');
}

QString TempFolder::file(const QString& name) const {
    return dir_.filePath(name);
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
    // Unbuffered, so that a short write is seen here and not lost in a later flush.
    QFile f(file(name));
    // If opening, writing the full size or flushing fails, the test is marked failed but keeps
    // running, and the file may be missing or partial.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        f.write(bytes) != bytes.size() || !f.flush())
        ADD_FAILURE() << "cannot write the test file " << name.toStdString();
}

QByteArray TempFolder::read(const QString& name) const {
    return readFile(file(name));
}

QByteArray TempFolder::readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TempFolder::installProgram() const {
    const QString program = file(QStringLiteral("lanternwick"));
    const QFileInfo built(QStringLiteral(LW_PROGRAM_PATH));
    QFile::copy(built.filePath(), program);
    QFile::copy(built.dir().filePath(QStringLiteral("ReadMe.txt")),
                file(QStringLiteral("ReadMe.txt")));
    // The icon lookup that the program runs beside itself.
    QFile::copy(built.dir().filePath(QStringLiteral("lanternwick-icons")),
                file(QStringLiteral("lanternwick-icons")));
    // Owner execute is set after the copy so that the returned path can be run whatever mode the
    // copy came out with.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    return program;
}

QByteArray TempFolder::database(const SlotArray& items, bool autoStart) const {
    // The folder's own path goes into the bytes, so they match what a save from this folder
    // writes.
    return DatabaseFormat::write(items, autoStart, QStringLiteral("3.01"), path());
}

void TempFolder::writeDatabase(const SlotArray& items, bool autoStart) const {
    write(QStringLiteral("Lanternwick.ini"), database(items, autoStart));
}
