#include "platform/Applications.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/posix/Gio.h"

namespace ApplicationIcons {

namespace {

// An entry's Icon value: a name in the icon theme (given with an extension now and then,
// which the theme lookup does not want), or the picture itself where it names a file: the
// launcher then never opens a file of an entry's choosing.
QString iconOf(const Gio& gio, GDesktopAppInfo* info) {
    gchar* icon = gio.getString(info, "Icon");
    QString value = QString::fromUtf8(icon).trimmed();
    g_free(icon);
    if (value.startsWith(QLatin1Char('/'))) {
        const std::optional<QByteArray> picture = Gio::smallRegularFile(value);
        return picture && !picture->isEmpty()
                   ? QString::fromLatin1(dataPrefix) + QString::fromLatin1(picture->toBase64())
                   : QString();
    }
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        if (value.endsWith(QLatin1String(extension)))
            value.chop(4);
    }
    return value;
}

// The installed applications' entries by desktop file id, in the order of precedence of the
// data folders (the user's first): the first entry of an id hides later ones.
std::vector<std::pair<QString, QString>> installedEntries() {
    std::vector<std::pair<QString, QString>> entries;
    QSet<QString> seen;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        // System files (FIFOs, devices) are listed too, to be refused when read, not skipped
        // in silence; links to folders are not followed, so no loop can hold the lookup.
        QDirIterator it(folder, {QStringLiteral("*.desktop")},
                        QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!seen.contains(id)) {
                seen.insert(id);
                entries.emplace_back(id, path);
            }
        }
    }
    return entries;
}

// Where a program named in an entry is, as the starter would find it.
QString located(const QString& program) {
    if (program.isEmpty() || program.contains(QLatin1Char('/')))
        return program;
    return QStandardPaths::findExecutable(program);
}

bool sameProgram(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    // Through links: /usr/bin/editor and the program it stands for are one program.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString entryIcon(const Gio& gio, const QString& id) {
    QString path = id;
    if (!id.startsWith(QLatin1Char('/'))) {
        const QString wanted =
            id.endsWith(QLatin1String(".desktop")) ? id : id + QStringLiteral(".desktop");
        path.clear();
        for (const auto& [entryId, entryPath] : installedEntries()) {
            if (entryId == wanted) {
                path = entryPath;
                break;
            }
        }
    }
    GDesktopAppInfo* info = path.isEmpty() ? nullptr : gio.loadEntry(path);
    if (!info)
        return {};
    const QString icon = gio.isHidden(info) ? QString() : iconOf(gio, info);
    gio.unref(info);
    return icon;
}

} // namespace

QHash<QString, QString> find(const QStringList& keys) {
    QHash<QString, QString> icons;
    const Gio* gio = Gio::get();
    if (!gio || keys.isEmpty())
        return icons;
    QStringList programs;
    for (const QString& key : keys) {
        if (const QString entry = entryOf(key); !entry.isEmpty()) {
            const QString icon = entryIcon(*gio, entry);
            if (!icon.isEmpty())
                icons.insert(key, icon);
        } else if (!key.isEmpty()) {
            programs << key;
        }
    }
    if (programs.isEmpty())
        return icons;
    // Every installed application once; an entry shown in menus wins over a hidden helper.
    std::vector<GDesktopAppInfo*> all;
    for (const auto& entry : installedEntries()) {
        if (GDesktopAppInfo* info = gio->loadEntry(entry.second))
            all.push_back(info);
    }
    for (const bool shownOnly : {true, false}) {
        for (GDesktopAppInfo* info : all) {
            GAppInfo* app = Gio::app(info);
            if (gio->shouldShow(app) != shownOnly || gio->isHidden(info))
                continue;
            gchar* tryExec = gio->getString(info, "TryExec");
            const QString tried = located(LocalText::decode(tryExec));
            g_free(tryExec);
            const QString executed = located(LocalText::decode(gio->getExecutable(app)));
            for (const QString& program : std::as_const(programs)) {
                if (icons.contains(program) ||
                    !(sameProgram(program, tried) || sameProgram(program, executed)))
                    continue;
                const QString icon = iconOf(*gio, info);
                if (!icon.isEmpty())
                    icons.insert(program, icon);
            }
        }
    }
    for (GDesktopAppInfo* info : all)
        gio->unref(info);
    return icons;
}

} // namespace ApplicationIcons

bool readDesktopEntry(const QString& path, QString* name, QString* exec, bool* inTerminal) {
    const Gio* gio = Gio::get();
    if (!gio)
        return false;
    GDesktopAppInfo* info = gio->loadEntry(path);
    if (!info)
        return false;
    const char* commandLine = gio->getCommandline(Gio::app(info));
    const bool usable = !gio->isHidden(info) && commandLine && *commandLine;
    if (usable) {
        *name = QString::fromUtf8(gio->getName(Gio::app(info)));
        *exec = QString::fromUtf8(commandLine);
        *inTerminal = gio->getBoolean(info, "Terminal");
    }
    gio->unref(info);
    return usable;
}
