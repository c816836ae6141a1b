#include "TempFolder.h"

#include <QFile>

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
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempFolder::read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
