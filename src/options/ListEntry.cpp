/*
 * Builds and reads Options list entries as fixed-width texts: the name padded or cut to 666
 * characters, the flag at index 666, the command line from index 667 on. For example,
 * fromTypedName("Mail") gives "Mail", 662 spaces and "0", 667 characters in all, so hasCommandLine
 * is false.
 */
#include "options/ListEntry.h"

#include "core/TextRules.h"

namespace ListEntry {

QString nameField(const QString& text) {
    // Longer names are cut, so two names that differ only after character 666 count as the same in
    // NomeOK.
    return text.left(NameWidth).leftJustified(NameWidth, QLatin1Char(' '));
}

QString fromSlot(const ItemSlot& slot) {
    return nameField(slot.Caption) + (slot.Checked ? QLatin1Char('1') : QLatin1Char('0')) +
           slot.Tag;
}

QString fromTypedName(const QString& typed) {
    return nameField(typed) + QLatin1Char('0');
}

QString withName(const QString& entry, const QString& typed) {
    // Keeps everything from the flag on: the mark and the command line survive a rename.
    return nameField(typed) + entry.mid(FlagPosition);
}

QString withFlag(const QString& entry, bool mark) {
    QString result = entry;
    result[FlagPosition] = mark ? QLatin1Char('1') : QLatin1Char('0');
    return result;
}

QString withCommandLine(const QString& entry, const QString& line) {
    // Drops any command line the entry already had and puts the new one after the flag.
    return entry.left(MinimumLength) + line;
}

QString name(const QString& entry) {
    return TextRules::trimSpaces(entry.left(NameWidth));
}

bool marked(const QString& entry) {
    // The size check makes an entry too short to hold a flag read as unmarked.
    return entry.size() > FlagPosition && entry.at(FlagPosition) == QLatin1Char('1');
}

QString commandLine(const QString& entry) {
    return entry.mid(MinimumLength);
}

bool hasCommandLine(const QString& entry) {
    return entry.size() > MinimumLength;
}

ItemSlot toSlot(const QString& entry) {
    return {name(entry), commandLine(entry), marked(entry), true};
}

bool NomeOK(const QStringList& entries, const QString& candidate) {
    // Compared as padded fields, so "Mail", "mail" and "MAIL  " all collide.
    const QString key = nameField(candidate).toUpper();
    bool available = true;
    for (const QString& entry : entries) {
        if (entry.left(NameWidth).toUpper() == key)
            available = false;
    }
    return available;
}

} // namespace ListEntry
