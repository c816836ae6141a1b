#include "platform/ApplicationIcons.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "platform/CommandLine.h"

namespace ApplicationIcons {

namespace {
const QString entryPrefix = QStringLiteral("entry:");

QString programPath(const QString& program) {
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}
} // namespace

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

QString programName(const QString& key) {
    return key.startsWith(entryPrefix) ? QString() : QFileInfo(key).fileName();
}

} // namespace ApplicationIcons
