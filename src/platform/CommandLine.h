#pragma once

#include <QString>
#include <QStringList>

// How the platform's starter reads a command line, and how a path is written so that it
// reads back as one word.

// The words of a command line as the starter passes them to the program: the program first.
// False for a line that cannot be started as it stands (unbalanced quotes, a NUL).
bool splitCommandLine(const QString& commandLine, QStringList* words);

// The path as one word of a command line: quoted where a space or a quote would split it.
QString quoteForCommandLine(const QString& path);

// Why splitCommandLine refused a line, for a message.
inline QString unreadableLine() {
    return QStringLiteral("The command line cannot be read: a quote is not closed, or it holds "
                          "a NUL character");
}
