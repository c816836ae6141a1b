/*
 * Quotes paths for Windows command lines and splits such lines into words. Quoting wraps a path
 * only when it contains a space. Splitting breaks words at blanks outside double quotes.
 */
#include "platform/CommandLine.h"

QString quoteForCommandLine(const QString& path) {
    return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

bool splitCommandLine(const QString& commandLine, QStringList* words) {
    // Words apart at blanks; double quotes hold blanks, as the C run time reads them.
    if (commandLine.contains(QChar(0)))
        return false;
    words->clear();
    QString word;
    bool quoted = false;
    // Marks a word as begun, so that a pair of quotes alone still counts: `a "" b` gives a, an
    // empty word, and b.
    bool any = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (any)
                *words << word;
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        *words << word;
    // An unclosed quote fails the whole line, though the words read so far are already in `words`.
    return !quoted;
}
