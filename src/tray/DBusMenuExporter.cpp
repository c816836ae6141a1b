#include "tray/DBusMenuExporter.h"

#include "core/MenuOffer.h"

#include <QAction>
#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QTimer>

#include "core/MenuModel.h"
#include "core/TextRules.h"

QString DBusMenuExporter::label(const QString& caption) {
    QString out;
    out.reserve(caption.size() + 4);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('_')) {
            out += QStringLiteral("__");
        } else if (c == QLatin1Char('&')) {
            // "&&" is a plain ampersand; "&x" makes x the access key; a last "&" shows nothing.
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            } else if (i + 1 < caption.size()) {
                out += QLatin1Char('_');
            }
        } else {
            out += c;
        }
    }
    return out;
}

DBusMenuExporter::DBusMenuExporter(QObject* parent) : QObject(parent) {
    registerTrayDBusTypes();
}

void DBusMenuExporter::setMenu(QMenu* menu, const QList<QAction*>& entries) {
    menu_ = menu;
    entries_.clear();
    if (menu) {
        for (QAction* entry : entries.isEmpty() ? menu->actions() : entries) {
            entries_ << entry;
            // Also entries that are hidden, and so out of the menu itself.
            connect(entry, &QAction::changed, this, &DBusMenuExporter::scheduleUpdate);
        }
    }
    scheduleUpdate();
}

void DBusMenuExporter::setOffer(const MenuOffer* offer) {
    if (offer_)
        disconnect(offer_, nullptr, this, nullptr);
    offer_ = offer;
    if (offer)
        connect(offer, &MenuOffer::changed, this, &DBusMenuExporter::scheduleUpdate);
    scheduleUpdate();
}

QString DBusMenuExporter::standIn() const {
    return offer_ ? offer_->standIn() : QString();
}

QString DBusMenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

// Many entries change at once when the slots are rewritten: hosts hear of it once.
void DBusMenuExporter::scheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    QTimer::singleShot(0, this, &DBusMenuExporter::flushUpdate);
}

void DBusMenuExporter::flushUpdate() {
    if (!updatePending_)
        return;
    updatePending_ = false;
    const QList<QVariantMap> now = exportedEntries();
    if (now == announced_ && revision_ > 1)
        return;
    QList<DBusMenuItem> updated;
    QList<DBusMenuItemKeys> removed;
    const bool iconsOnly = onlyIconsChanged(now, &updated, &removed);
    announced_ = now;
    if (iconsOnly)
        emit ItemsPropertiesUpdated(updated, removed);
    else
        emit LayoutUpdated(++revision_, 0);
}

bool DBusMenuExporter::acceptsCommands() const {
    return menu_ && standIn().isEmpty() && !QGuiApplication::modalWindow();
}

void DBusMenuExporter::refuse(const QString& text) {
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, text);
}

QList<QVariantMap> DBusMenuExporter::exportedEntries() const {
    QList<QVariantMap> entries;
    if (!standIn().isEmpty()) {
        entries << properties(standInId, {});
    } else if (menu_) {
        for (int id = 1; id <= entries_.size(); ++id)
            entries << properties(id, {});
    }
    return entries;
}

bool DBusMenuExporter::onlyIconsChanged(const QList<QVariantMap>& now, QList<DBusMenuItem>* updated,
                                        QList<DBusMenuItemKeys>* removed) const {
    static const QStringList iconKeys{QStringLiteral("icon-name"), QStringLiteral("icon-data")};
    if (announced_.isEmpty() || now.size() != announced_.size())
        return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        QVariantMap before = announced_[i];
        QVariantMap after = now[i];
        QVariantMap changed;
        QStringList gone;
        for (const QString& key : iconKeys) {
            if (after.value(key) != before.value(key)) {
                if (after.contains(key))
                    changed.insert(key, after.value(key));
                else
                    gone << key;
            }
            before.remove(key);
            after.remove(key);
        }
        if (before != after)
            return false;
        const int id = static_cast<int>(i) + 1;
        if (!changed.isEmpty())
            *updated << DBusMenuItem{id, changed};
        if (!gone.isEmpty())
            *removed << DBusMenuItemKeys{id, gone};
    }
    return !updated->isEmpty() || !removed->isEmpty();
}

// Encoded once for each icon: hosts ask for the layout again and again.
QByteArray DBusMenuExporter::png(const QIcon& icon) const {
    auto encoded = pngs_.constFind(icon.cacheKey());
    if (encoded != pngs_.cend())
        return *encoded;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(QSize(22, 22)).save(&buffer, "PNG");
    if (pngs_.size() > 64)
        pngs_.clear(); // icons of items long gone
    pngs_.insert(icon.cacheKey(), bytes);
    return bytes;
}

QIcon DBusMenuExporter::iconOf(const QAction* a) const {
    if (a->isChecked() && iconsBesideMarks_ && a->icon().isNull())
        return a->property(MarkedIconProperty).value<QIcon>();
    return a->icon();
}

void DBusMenuExporter::setIconsBesideMarks(bool beside) {
    if (beside == iconsBesideMarks_)
        return;
    iconsBesideMarks_ = beside;
    scheduleUpdate();
}

QAction* DBusMenuExporter::action(int id) const {
    if (!menu_ || !standIn().isEmpty() || id < 1)
        return nullptr;
    return id <= entries_.size() ? entries_.at(id - 1).data() : nullptr;
}

bool DBusMenuExporter::exists(int id) const {
    if (!standIn().isEmpty())
        return id == 0 || id == standInId;
    return id == 0 || action(id) != nullptr;
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList& names) const {
    QVariantMap props;
    if (id == 0) {
        if (menu_ || !standIn().isEmpty())
            props.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (id == standInId && !standIn().isEmpty()) {
        props.insert(QStringLiteral("label"), label(TextRules::shownLabel(standIn())));
    } else if (const QAction* a = action(id)) {
        // Defaults (enabled, visible, a standard entry) are left out, as the protocol allows.
        if (a->isSeparator()) {
            props.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            props.insert(QStringLiteral("label"), label(TextRules::shownLabel(a->text())));
            if (a->isCheckable()) {
                props.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
                props.insert(QStringLiteral("toggle-state"), a->isChecked() ? 1 : 0);
            }
            // A theme icon by name, so the host draws it from its theme at its size; any
            // other icon as a picture.
            const QIcon icon = iconOf(a);
            if (!icon.name().isEmpty())
                props.insert(QStringLiteral("icon-name"), icon.name());
            else if (!icon.isNull())
                props.insert(QStringLiteral("icon-data"), png(icon));
        }
        if (!a->isEnabled())
            props.insert(QStringLiteral("enabled"), false);
        if (!a->isVisible())
            props.insert(QStringLiteral("visible"), false);
    }
    if (names.isEmpty())
        return props;
    QVariantMap wanted;
    for (const QString& name : names) {
        if (props.contains(name))
            wanted.insert(name, props.value(name));
    }
    return wanted;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout) {
    flushUpdate();
    layout = {};
    if (!exists(parentId)) {
        refuse(QStringLiteral("No menu entry %1").arg(parentId));
        return revision_;
    }
    layout.id = parentId;
    layout.properties = properties(parentId, propertyNames);
    // Only the root has children: the menu's entries, or the one that stands in for them.
    if (parentId == 0 && recursionDepth != 0) {
        if (!standIn().isEmpty()) {
            layout.children << DBusMenuLayoutItem{
                standInId, properties(standInId, propertyNames), {}};
        } else if (menu_) {
            const qsizetype count = entries_.size();
            for (int id = 1; id <= count; ++id)
                layout.children << DBusMenuLayoutItem{id, properties(id, propertyNames), {}};
        }
    }
    return revision_;
}

QList<DBusMenuItem> DBusMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                         const QStringList& propertyNames) {
    flushUpdate();
    // At most one answer for each entry that exists, however long and repeated the request:
    // an empty one asks for every entry.
    QList<int> wanted;
    const int count = menu_ && standIn().isEmpty() ? static_cast<int>(entries_.size()) : 0;
    if (ids.isEmpty()) {
        for (int id = 0; id <= count; ++id)
            wanted << id;
        if (!standIn().isEmpty())
            wanted << standInId;
    } else if (!standIn().isEmpty()) {
        for (int id : {0, int(standInId)}) {
            if (ids.contains(id))
                wanted << id;
        }
    } else {
        QList<bool> seen(count + 1, false);
        for (int id : ids) {
            if (id >= 0 && id <= count && !seen[id] && exists(id)) {
                seen[id] = true;
                wanted << id;
            }
        }
    }
    QList<DBusMenuItem> items;
    for (int id : wanted)
        items << DBusMenuItem{id, properties(id, propertyNames)};
    return items;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    flushUpdate();
    // What the protocol gives an entry that does not say: left out of the layout, and still
    // answered when a host asks for it by name.
    static const QVariantMap defaults{
        {QStringLiteral("type"), QStringLiteral("standard")},
        {QStringLiteral("label"), QString()},
        {QStringLiteral("enabled"), true},
        {QStringLiteral("visible"), true},
        {QStringLiteral("icon-name"), QString()},
        {QStringLiteral("icon-data"), QByteArray()},
        {QStringLiteral("toggle-type"), QString()},
        {QStringLiteral("toggle-state"), -1},
        {QStringLiteral("children-display"), QString()},
        {QStringLiteral("disposition"), QStringLiteral("normal")},
        {QStringLiteral("accessible-desc"), QString()},
    };
    if (!exists(id)) {
        refuse(QStringLiteral("No menu entry %1").arg(id));
        return QDBusVariant(QString());
    }
    const QVariantMap props = properties(id, {name});
    if (props.contains(name))
        return QDBusVariant(props.value(name));
    if (defaults.contains(name))
        return QDBusVariant(defaults.value(name));
    refuse(QStringLiteral("No menu property \"%1\"").arg(name));
    return QDBusVariant(QString());
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (eventId != QLatin1String("clicked"))
        return;
    // A choice while a window waits (the stand-in, or an entry of a menu that the host drew
    // before it heard of the change) never does nothing: it brings that window back.
    if (!standIn().isEmpty() || QGuiApplication::modalWindow()) {
        if (id != 0)
            QTimer::singleShot(0, this, &DBusMenuExporter::standInChosen);
        return;
    }
    if (!acceptsCommands())
        return;
    QAction* a = action(id);
    if (!a || a->isSeparator() || !a->isEnabled() || !a->isVisible())
        return;
    // The reply goes out first: the chosen command may open a modal box, and the host must
    // not wait for it. Clicks queued meanwhile run only if the menu still takes commands:
    // not once Options has opened, nor inside the box a command opened.
    QPointer<QAction> chosen = a;
    QTimer::singleShot(0, this, [this, chosen] {
        if (chosen && chosen->isEnabled() && chosen->isVisible() && acceptsCommands())
            chosen->trigger();
    });
}

QList<int> DBusMenuExporter::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> unknown;
    for (const DBusMenuEvent& e : events) {
        if (exists(e.id) || (!standIn().isEmpty() && e.id > 0 && e.id <= entries_.size()))
            Event(e.id, e.eventId, e.data, e.timestamp);
        else
            unknown << e.id;
    }
    return unknown;
}

bool DBusMenuExporter::AboutToShow(int) {
    // The exported layout is always current: the host never needs to fetch it again.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    idErrors.clear();
    for (int id : ids) {
        if (!exists(id))
            idErrors << id;
    }
    return {};
}
