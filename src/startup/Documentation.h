#pragma once

#include <QByteArray>
#include <QString>

#include "core/Error.h"

// The documentation step: reads ReadMe.txt from the program folder and checks by its length
// and running sum that it is the file shipped with this build.
struct DocumentationCheck {
    qint32 seed;
    qint32 modulus;
    qint32 length;
    qint32 sum;
    static DocumentationCheck shipped();
};

// The text the About window shows: the file's text, or the error text naming the cause.
QString LoadDocumentation(const QString& appFolder);
QString LoadDocumentation(const QString& appFolder, const DocumentationCheck& check);

// The check alone, on the bytes of a file.
LwError checkDocumentation(const QByteArray& bytes, const DocumentationCheck& check);
QString documentationErrorText(const QString& appFolder, const LwError& error);
