#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QPointer>

#include "tray/DBusTypes.h"

class MenuOffer;
class QAction;
class QIcon;
class QMenu;

// Gives a QMenu to hosts that draw menus themselves, over com.canonical.dbusmenu. Entries
// are numbered by their place in the menu's fixed list from 1 (0 is the root): the entries
// are made once and only shown or hidden, so an entry keeps its number for the program's life.
// Every call is answered, with an error for an entry or a property that does not exist.
class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    static QString path() { return QStringLiteral("/MenuBar"); }
    // A caption with "&" access keys as a DBusMenu label with "_" ones.
    static QString label(const QString& caption);

    explicit DBusMenuExporter(QObject* parent = nullptr);
    // `entries`: every entry in its place, hidden ones too; empty, the menu's own.
    void setMenu(QMenu* menu, const QList<QAction*>& entries = {});
    // While the offer withholds the menu, hosts get one entry in its place, labelled with the
    // waiting window's title, which brings the window back. The offer outlives the exporter.
    void setOffer(const MenuOffer* offer);
    bool standingIn() const { return !standIn().isEmpty(); }
    // Hosts whose menus draw the mark beside the icon get a marked entry's application icon
    // (MarkedIconProperty); those whose menus draw the icon over the mark (Qt's styles, as
    // LXQt's panel uses them) get the mark alone. Beside, until told otherwise.
    void setIconsBesideMarks(bool beside);
    // The stand-in entry's number: past every entry of the menu.
    static constexpr int standInId = 1000;

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                DBusMenuLayoutItem& layout);
    Q_SCRIPTABLE QList<DBusMenuItem> GetGroupProperties(const QList<int>& ids,
                                                        const QStringList& propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString& name);
    Q_SCRIPTABLE void Event(int id, const QString& eventId, const QDBusVariant& data,
                            uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    Q_SCRIPTABLE void ItemsPropertiesUpdated(const QList<DBusMenuItem>& updatedProps,
                                             const QList<DBusMenuItemKeys>& removedProps);
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);
    // The stand-in entry was chosen, or an entry of the menu that a host still showed while
    // the menu was not offered: the waiting window is wanted.
    void standInChosen();

private:
    QAction* action(int id) const;
    bool exists(int id) const;
    QVariantMap properties(int id, const QStringList& names) const;
    QByteArray png(const QIcon& icon) const;
    QIcon iconOf(const QAction* action) const;
    void scheduleUpdate();
    QList<QVariantMap> exportedEntries() const;
    // Sends what changed now, if a change is waiting: a reply never holds content that is
    // newer than the revision it names.
    void flushUpdate();
    // A command that a host's click would run now: not while a window waits for the user.
    bool acceptsCommands() const;
    // Answers the call being handled with an error (where it came over the bus).
    void refuse(const QString& text);
    // Icons found after the host has the menu go out as changed properties: a new layout
    // makes some hosts (LXQt) drop a menu they are just showing.
    bool onlyIconsChanged(const QList<QVariantMap>& now, QList<DBusMenuItem>* updated,
                          QList<DBusMenuItemKeys>* removed) const;

    QPointer<QMenu> menu_;
    QList<QPointer<QAction>> entries_;
    QList<QVariantMap> announced_; // the entries' properties as hosts last heard of them
    mutable QHash<qint64, QByteArray> pngs_;
    QString standIn() const;
    QPointer<const MenuOffer> offer_;
    bool iconsBesideMarks_ = true;
    bool updatePending_ = false;
    uint revision_ = 1;
};
