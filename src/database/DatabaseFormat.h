#pragma once

#include <QByteArray>
#include <QString>

#include "core/Error.h"
#include "core/MenuModel.h"

// The text layout of Lanternwick.ini: 97 CR LF lines, written whole and read strictly.
namespace DatabaseFormat {

struct Content {
    SlotArray items;
    bool autoStart = false;
    int markedCount = 0;   // marks of hidden items count too
    bool anyNamed = false; // at least one slot is in use
};

// The shortest header the writer can produce here: a program at the root folder.
int minimumHeaderLength();

QByteArray write(const SlotArray& items, bool autoStart, const QString& version,
                 const QString& programFolder);

// On failure the content is left cleared and the error says why (666 for a malformed
// layout, input past end for a file that stops early).
LwError read(const QByteArray& bytes, Content* content);

} // namespace DatabaseFormat
