/*
 * Finds which installed application a command line starts, classifies a file dropped on the
 * Options window, rewrites a desktop entry's Exec value as a command line, and lists the icon
 * names that stand for files other than regular ones in the searched themes. readDroppedFile uses
 * readDesktopEntry and commandLineFromExec for desktop entries and quoteForCommandLine for
 * programs. namesOfUnreadableFiles builds a theme chain, then collects names from each theme
 * folder and fallback folder.
 */
#include "platform/Applications.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include "platform/Files.h"
#include "platform/Processes.h"

namespace ApplicationIcons {

namespace {
const QString entryPrefix = QStringLiteral("entry:");

// A path with a slash becomes absolute; a bare name is looked up on PATH and kept unchanged when
// not found.
QString programPath(const QString& program) {
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}
} // namespace

// Unreadable lines give an empty key; gio launch and gtk-launch give an "entry:" key, anything
// else the program's path.
QString keyFor(const QString& commandLine) {
    QStringList words;
    if (!splitCommandLine(commandLine, &words) || words.isEmpty())
        return {};
    const QString name = QFileInfo(words.first()).fileName();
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
    for (const QString& line : commandLines)
        found.insert(line, {keyFor(line), QString()});
    QStringList keys;
    for (const Found& f : std::as_const(found))
        keys << f.key;
    const QHash<QString, QString> icons = find(keys);
    for (Found& f : found)
        f.icon = icons.value(f.key);
    return found;
}

QString helperName() {
    return QStringLiteral("lanternwick-icons");
}

// Lines come in separated by newlines; the trailing empty piece is dropped so each real line gets
// exactly one answer line.
QByteArray answer(const QByteArray& commandLines) {
    QStringList lines = QString::fromUtf8(commandLines).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QHash<QString, Found> found = lookUp(lines);
    QByteArray out;
    for (const QString& line : std::as_const(lines)) {
        const Found f = found.value(line);
        out += f.key.toUtf8() + '\t' + f.icon.toUtf8() + '\n';
    }
    return out;
}

QHash<QString, Found> readAnswer(const QStringList& commandLines, const QByteArray& answer) {
    QHash<QString, Found> found;
    const QList<QByteArray> lines = answer.split('\n');
    // A helper stopped early leaves a last line without a tab, which ends the pairing.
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

// The order of the tests decides the kind: a folder named "x.desktop" is a Folder, and an
// executable .desktop file is read as an entry, not as a Program. The suffix test is
// case-sensitive, so "X.DESKTOP" goes on to the executable test. Kind starts as Unusable and stays
// so when readDesktopEntry refuses the entry or its Exec gives an empty command line.
DroppedFile readDroppedFile(const QString& path) {
    const QFileInfo file(path);
    DroppedFile dropped;
    // The file's name is the default; readDesktopEntry may replace it with the entry's localised
    // name.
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
        // The absolute path is quoted so a path with spaces stays one word.
        dropped.commandLine = quoteForCommandLine(file.absoluteFilePath());
    } else {
        dropped.kind = DroppedFile::Kind::NotAProgram;
    }
    return dropped;
}

// Examples: "firefox %u" gives "firefox"; "foo --file=%f" gives "foo --file="; "echo 100%%" gives
// "echo 100%"; with inTerminal, "vim %F" gives "x-terminal-emulator -e vim".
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
        // Only a word that is entirely one code is dropped.
        if (alone.hasMatch() && alone.capturedLength() == word.size())
            continue;
        QString plain = word;
        // "%%" is parked as \x01 before the codes are removed, so "%%f" ends as "%f" and not as
        // "%".
        plain.replace(QLatin1String("%%"), QStringLiteral("\x01")).remove(code);
        plain.replace(QLatin1Char('\x01'), QLatin1Char('%'));
        // Each word is quoted again so a word holding a space stays one word when the line is read
        // back.
        kept << quoteForCommandLine(plain);
    }
    // Nothing left after the codes (or only the terminal prefix) gives an empty line, which
    // readDroppedFile treats as Unusable.
    return kept.size() > (inTerminal ? 2 : 0) ? kept.join(QLatin1Char(' ')) : QString();
}

namespace ThemeFiles {
namespace {

// The picture types Qt's icon themes are made of.
const QLatin1String pictures[] = {QLatin1String(".png"), QLatin1String(".svg"),
                                  QLatin1String(".svgz"), QLatin1String(".xpm")};

// The themes Qt looks in: the desktop's, the ones it inherits from, the fallback and hicolor.
QStringList themeChain() {
    // Starts with the current theme, the fallback theme and hicolor; each theme's Inherits parents
    // are appended and then visited by the same loop, so grandparents are followed too. The limit
    // of 16 stops a cycle of themes inheriting each other.
    QStringList chain = {QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")};
    for (qsizetype i = 0; i < chain.size() && i < 16; ++i) {
        for (const QString& base : QIcon::themeSearchPaths()) {
            FileAccess::RegularFile index;
            QByteArray text;
            // A theme without a readable index in this search path is skipped there; only the
            // first 64 KiB of an index is read.
            if (index.open(base + QLatin1Char('/') + chain[i] + QStringLiteral("/index.theme"))
                    .failed() ||
                index.read(64 * 1024, &text).failed())
                continue;
            for (const QByteArray& line : text.split('\n')) {
                if (!line.startsWith("Inherits="))
                    continue;
                // Nine is the length of "Inherits=".
                for (const QByteArray& parent : line.mid(9).trimmed().split(','))
                    chain << QString::fromUtf8(parent.trimmed());
            }
        }
    }
    // An unset theme name gives an empty string, removed here; removeDuplicates keeps the first
    // occurrence, so the order of the chain stands.
    chain.removeAll(QString());
    chain.removeDuplicates();
    return chain;
}

// Picture names of anything but a regular file: FIFOs, sockets, devices, dangling links and
// links to any of those. Matched by their type's ending, without regard to case, as QDir
// matches "*.png".
void collect(const QString& folder, bool subfolders, QSet<QString>* names) {
    listSystemEntries(folder, subfolders, [names](QStringView name) {
        for (QLatin1String ending : pictures) {
            // A name must be longer than its ending, so a bare ".png" is not taken.
            if (name.size() > ending.size() && name.endsWith(ending, Qt::CaseInsensitive)) {
                // Stored without its last extension, like an icon name: "folder.svgz" becomes
                // "folder".
                names->insert(name.left(name.lastIndexOf(QLatin1Char('.'))).toString());
                return;
            }
        }
    });
}

} // namespace

QSet<QString> namesOfUnreadableFiles() {
    QSet<QString> names;
    const QStringList chain = themeChain();
    for (const QString& base : QIcon::themeSearchPaths()) {
        if (base.startsWith(QLatin1Char(':')))
            continue; // the program's own resources
        // Theme folders are searched with their subfolders, fallback folders (below) without.
        for (const QString& theme : chain)
            collect(base + QLatin1Char('/') + theme, true, &names);
    }
    for (const QString& folder : QIcon::fallbackSearchPaths())
        collect(folder, false, &names);
    return names;
}

} // namespace ThemeFiles
