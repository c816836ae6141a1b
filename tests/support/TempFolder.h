#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "core/MenuModel.h"

// A program folder of the test's own, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const;      // without a trailing separator
    QString appFolder() const; // with one
    QString file(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    static QByteArray readFile(const QString& path); // null when it cannot be read
    // Writes Lanternwick.ini holding these slots, as the program saves them in this folder.
    void writeDatabase(const SlotArray& items, bool autoStart) const;
    // The bytes of that file, for tests that edit them first.
    QByteArray database(const SlotArray& items, bool autoStart) const;
    // Copies the built program, its icon lookup and its documentation in, as an installation
    // would lay them out; gives the program's path.
    QString installProgram() const;

private:
    QTemporaryDir dir_;
};
