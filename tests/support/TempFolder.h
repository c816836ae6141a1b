#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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
    // Copies the built program and its documentation in, as an installation would lay them
    // out; gives the program's path.
    QString installProgram() const;

private:
    QTemporaryDir dir_;
};
