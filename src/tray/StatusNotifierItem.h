#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

#include "core/MenuOffer.h"
#include "core/TrayClick.h"
#include "tray/DBusTypes.h"

// The icon as a StatusNotifierItem: what hosts read (title, pictures, tooltip, menu) and the
// clicks they pass on. The host draws the exported menu for either button (ItemIsMenu), so
// a click reaches the program only from hosts that do not draw it. A click that the program
// cannot answer with its own menu (on Wayland, or from a host that draws the menu when asked
// so) is refused with an error, which makes such a host draw the menu itself.
class StatusNotifierItem : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ noName)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<SniIconPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(QList<SniIconPixmap> OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(QList<SniIconPixmap> AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    static QString path() { return QStringLiteral("/StatusNotifierItem"); }
    // Pictures at the sizes panels use, as ARGB32 in network byte order.
    static QList<SniIconPixmap> pixmaps(const QIcon& icon);

    // A click that the host passed on, whole: its button, the host's place for it and the
    // token the host handed over before it. (No signal: every signal of an object on the bus
    // is looked at for relaying.)
    using Clicked = std::function<void(const TrayClick&)>;
    // Whether a click from the host with this bus name is refused, for the host to draw the
    // menu (asked only while the menu is offered).
    using Refused = std::function<bool(const QString& host)>;

    StatusNotifierItem(const QIcon& icon, const QString& toolTip, const QString& iconName,
                       Clicked clicked, Refused refused = {}, QObject* parent = nullptr);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("lanternwick"); }
    QString title() const { return QStringLiteral("Lanternwick"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return iconName_; }
    QList<SniIconPixmap> iconPixmap() const { return pixmaps_; }
    SniToolTip toolTip() const { return {QString(), {}, toolTip_, QString()}; }
    bool itemIsMenu() const;
    QDBusObjectPath menu() const;
    QString noName() const { return {}; }
    QList<SniIconPixmap> noPixmap() const { return {}; }

    // While the offer withholds the menu (a window of the program waits for the user), the
    // menu holds one entry that brings it back, and the item is no menu-only item: hosts pass
    // a left click on, which brings the window back at once. The offer outlives the item.
    void setOffer(const MenuOffer* offer);

public slots:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);
    // Hosts (Plasma, GNOME's AppIndicator extension, sway's bars) hand over a token before a
    // click, with which a window may take the focus: the click that follows carries it.
    Q_SCRIPTABLE void ProvideXdgActivationToken(const QString& token);

signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);
    Q_SCRIPTABLE void NewMenu();

private:
    // Tells hosts when the item turns from a menu to a stand-in or back.
    void offerChanged();
    void click(TrayClick::Button button, int x, int y);
    // Answers a click that the host is to handle itself with an error; true when it did.
    bool refuseForHost();

    QList<SniIconPixmap> pixmaps_;
    QString toolTip_;
    QString iconName_;
    Clicked clicked_;
    Refused refused_;
    QPointer<const MenuOffer> offer_;
    bool announcedStandingIn_ = false; // what hosts last heard, to tell them of a change
    QString providedToken_;            // handed over for the next click
};
