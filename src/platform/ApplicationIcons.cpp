/*
 * Turns command lines into lookup keys and pairs them with icons. lookUp maps each line to its
 * key, asks find once for all the keys, then fills in the icons. answer and readAnswer are the two
 * ends of a line protocol: the helper gets the lines separated by newlines and answers one
 * "key<TAB>icon" line for each in the same order, and the reader pairs the answers with its lines
 * by position.
 */
#include "platform/ApplicationIcons.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "platform/CommandLine.h"

namespace ApplicationIcons {

namespace {
const QString entryPrefix = QStringLiteral("entry:");

QString programPath(const QString& program) {
    // A word with a slash is resolved against the current directory.
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(program);
    // A name not found on PATH is kept as typed, so the key is still not empty.
    return found.isEmpty() ? program : found;
}
} // namespace

QString keyFor(const QString& commandLine) {
    QStringList words;
    if (!splitCommandLine(commandLine, &words) || words.isEmpty())
        return {};
    const QString name = QFileInfo(words.first()).fileName();
    // For "gio launch app.desktop" the key is "entry:" and the absolute path of app.desktop,
    // resolved against the current directory.
    if (name == QLatin1String("gio") && words.size() >= 3 && words.at(1) == QLatin1String("launch"))
        return entryPrefix + QFileInfo(words.at(2)).absoluteFilePath();
    if (name == QLatin1String("gtk-launch") && words.size() >= 2)
        return entryPrefix + words.at(1);
    return programPath(words.first());
}

QString entryOf(const QString& key) {
    return key.startsWith(entryPrefix) ? key.mid(entryPrefix.size()) : QString();
}

QString programName(const QString& key) {
    return key.startsWith(entryPrefix) ? QString() : QFileInfo(key).fileName();
}

QHash<QString, Found> lookUp(const QStringList& commandLines) {
    QHash<QString, Found> found;
    // Equal lines share one hash entry, so each is looked up once.
    for (const QString& line : commandLines)
        found.insert(line, {keyFor(line), QString()});
    QStringList keys;
    for (const Found& f : std::as_const(found))
        keys << f.key;
    // One call for all keys; empty keys from unreadable lines go along too.
    const QHash<QString, QString> icons = find(keys);
    for (Found& f : found)
        f.icon = icons.value(f.key);
    return found;
}

QString helperName() {
    return QStringLiteral("lanternwick-icons");
}

QByteArray answer(const QByteArray& commandLines) {
    QStringList lines = QString::fromUtf8(commandLines).split(QLatin1Char('\n'));
    // The writer ends its last line with a newline, which leaves an empty last element; it is
    // dropped so that it gets no answer.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QHash<QString, Found> found = lookUp(lines);
    QByteArray out;
    // Walks the lines, not the hash, so the answers keep the input order and a repeated line is
    // answered each time.
    for (const QString& line : std::as_const(lines)) {
        const Found f = found.value(line);
        out += f.key.toUtf8() + '\t' + f.icon.toUtf8() + '\n';
    }
    return out;
}

QHash<QString, Found> readAnswer(const QStringList& commandLines, const QByteArray& answer) {
    QHash<QString, Found> found;
    const QList<QByteArray> lines = answer.split('\n');
    // Pairing stops at the shorter of the two lists; the empty piece after the final newline is
    // never reached while there are no more lines than command lines.
    for (qsizetype i = 0; i < commandLines.size() && i < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf('\t');
        if (tab < 0)
            break; // a helper that ended early: the rest stays unknown
        found.insert(commandLines[i], {QString::fromUtf8(lines[i].left(tab)),
                                       QString::fromUtf8(lines[i].mid(tab + 1))});
    }
    return found;
}

} // namespace ApplicationIcons
