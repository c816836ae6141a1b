#include "platform/ThemeFiles.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

namespace ThemeFiles {
namespace {

const QStringList pictures = {QStringLiteral("*.png"), QStringLiteral("*.svg"),
                              QStringLiteral("*.svgz"), QStringLiteral("*.xpm")};

// The themes Qt looks in: the desktop's, the ones it inherits from, the fallback and hicolor.
QStringList themeChain() {
    QStringList chain = {QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")};
    for (qsizetype i = 0; i < chain.size() && i < 16; ++i) {
        for (const QString& base : QIcon::themeSearchPaths()) {
            FileAccess::RegularFile index;
            QByteArray text;
            if (index.open(base + QLatin1Char('/') + chain[i] + QStringLiteral("/index.theme"))
                    .failed() ||
                index.read(64 * 1024, &text).failed())
                continue;
            for (const QByteArray& line : text.split('\n')) {
                if (!line.startsWith("Inherits="))
                    continue;
                for (const QByteArray& parent : line.mid(9).trimmed().split(','))
                    chain << QString::fromUtf8(parent.trimmed());
            }
        }
    }
    chain.removeAll(QString());
    chain.removeDuplicates();
    return chain;
}

// Picture names of anything but a regular file: FIFOs, sockets, devices, dangling links and
// links to any of those (QDir::System without QDir::Files lists exactly these).
void collect(const QString& folder, QDirIterator::IteratorFlags flags, QSet<QString>* names) {
    if (!QFileInfo(folder).isDir())
        return;
    QDirIterator it(folder, pictures, QDir::System | QDir::Hidden, flags);
    while (it.hasNext()) {
        it.next();
        names->insert(it.fileInfo().completeBaseName());
    }
}

} // namespace

QSet<QString> namesOfUnreadableFiles() {
    QSet<QString> names;
    const QStringList chain = themeChain();
    for (const QString& base : QIcon::themeSearchPaths()) {
        if (base.startsWith(QLatin1Char(':')))
            continue; // the program's own resources
        for (const QString& theme : chain)
            collect(base + QLatin1Char('/') + theme, QDirIterator::Subdirectories, &names);
    }
    for (const QString& folder : QIcon::fallbackSearchPaths())
        collect(folder, QDirIterator::NoIteratorFlags, &names);
    return names;
}

} // namespace ThemeFiles
