#include "platform/ApplicationIcons.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "core/LocalText.h"
#include "platform/posix/Gio.h"

namespace ApplicationIcons {

namespace {

// An entry's Icon value: a name in the icon theme (given with an extension now and then,
// which the theme lookup does not want) or an absolute file path.
QString iconOf(const Gio& gio, GDesktopAppInfo* info) {
    gchar* icon = gio.getString(info, "Icon");
    QString value = QString::fromUtf8(icon).trimmed();
    g_free(icon);
    if (!value.startsWith(QLatin1Char('/'))) {
        for (const char* extension : {".png", ".svg", ".xpm"}) {
            if (value.endsWith(QLatin1String(extension)))
                value.chop(4);
        }
    }
    return value;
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
    GDesktopAppInfo* info = nullptr;
    if (id.startsWith(QLatin1Char('/')))
        info = gio.newFromFilename(LocalText::encode(id).constData());
    else
        info = gio.newFromId(
            (id.endsWith(QLatin1String(".desktop")) ? id : id + QStringLiteral(".desktop"))
                .toUtf8()
                .constData());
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
    GList* all = gio->getAll();
    for (const bool shownOnly : {true, false}) {
        for (GList* node = all; node; node = node->next) {
            auto* info = static_cast<GDesktopAppInfo*>(node->data);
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
    g_list_free_full(all, reinterpret_cast<GDestroyNotify>(gio->unref));
    return icons;
}

} // namespace ApplicationIcons
