/*
 * Sorts a dropped path into a folder, an application's desktop entry, an executable program or
 * another file, and turns a desktop entry's Exec value into a command line. The checks run in that
 * order, so a folder named with a .desktop suffix is still a folder. A desktop entry that the
 * reader refuses, or whose Exec leaves no words, keeps the struct's default kind, Unusable.
 */
#include "platform/DroppedFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/CommandLine.h"

DroppedFile readDroppedFile(const QString& path) {
    const QFileInfo file(path);
    DroppedFile dropped;
    dropped.name = file.fileName();
    if (file.isDir()) {
        dropped.kind = DroppedFile::Kind::Folder;
    } else if (file.suffix() == QLatin1String("desktop")) {
        QString exec;
        bool terminal = false;
        if (readDesktopEntry(path, &dropped.name, &exec, &terminal)) {
            dropped.commandLine = commandLineFromExec(exec, terminal);
            if (!dropped.commandLine.isEmpty())
                dropped.kind = DroppedFile::Kind::Application;
        }
    } else if (file.isFile() && file.isExecutable()) {
        dropped.kind = DroppedFile::Kind::Program;
        dropped.commandLine = quoteForCommandLine(file.absoluteFilePath());
    } else {
        dropped.kind = DroppedFile::Kind::NotAProgram;
    }
    return dropped;
}

QString commandLineFromExec(const QString& exec, bool inTerminal) {
    QStringList words;
    if (!splitCommandLine(exec, &words) || words.isEmpty())
        return {};
    // What a launcher would put in place of the codes is not known here: a code on its own
    // goes with its word, one inside a word goes alone, and "%%" is a percent sign.
    static const QRegularExpression code(QStringLiteral("%[fFuUdDnNickvm]"));
    QStringList kept;
    if (inTerminal)
        kept << QStringLiteral("x-terminal-emulator") << QStringLiteral("-e");
    for (const QString& word : std::as_const(words)) {
        const QRegularExpressionMatch alone = code.match(word);
        // A word that is only a code, such as "%U", is dropped whole; a code inside a word is cut
        // out, so "--file=%f" becomes "--file=".
        if (alone.hasMatch() && alone.capturedLength() == word.size())
            continue;
        QString plain = word;
        // "%%" is parked as \x01 while the codes are removed, so "100%%f" ends as "100%f" and not
        // "100".
        plain.replace(QLatin1String("%%"), QStringLiteral("\x01")).remove(code);
        plain.replace(QLatin1Char('\x01'), QLatin1Char('%'));
        kept << quoteForCommandLine(plain);
    }
    // With a terminal the two words put in front do not count, so an Exec of codes alone gives an
    // empty text either way.
    return kept.size() > (inTerminal ? 2 : 0) ? kept.join(QLatin1Char(' ')) : QString();
}
