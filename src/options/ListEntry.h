#pragma once

#include <QString>
#include <QStringList>

#include "core/MenuModel.h"

// One item in the Options list as a single text: a 666-character name field, a flag ("1"
// marked) and the command line. Sorting the texts sorts the items by name.
namespace ListEntry {

constexpr int NameWidth = 666;
constexpr int FlagPosition = NameWidth;      // 0-based index of the flag
constexpr int MinimumLength = NameWidth + 1; // an entry this long has no command line

QString nameField(const QString& text);
QString fromSlot(const ItemSlot& slot);
QString fromTypedName(const QString& typed);
QString withName(const QString& entry, const QString& typed);
QString withFlag(const QString& entry, bool marked);
QString withCommandLine(const QString& entry, const QString& commandLine);

QString name(const QString& entry); // the name field without its surrounding spaces
bool marked(const QString& entry);
QString commandLine(const QString& entry);
bool hasCommandLine(const QString& entry);
ItemSlot toSlot(const QString& entry);

// True when no entry holds the name: case and trailing spaces do not make a name new.
bool NomeOK(const QStringList& entries, const QString& name);

} // namespace ListEntry
