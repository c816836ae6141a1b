#include "platform/Tray.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "platform/WindowSystem.h"
#include "platform/posix/SessionBus.h"
#include "tray/DBusMenuExporter.h"
#include "tray/StatusNotifierItem.h"

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

// The program that a bus name belongs to, as the kernel names its process.
QString processOf(const QString& busName) {
    QDBusConnectionInterface* bus = SessionBus::connection().interface();
    const QDBusReply<uint> pid = bus ? bus->servicePid(busName) : QDBusReply<uint>();
    if (!pid.isValid())
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                          : QString();
}

// The watcher's signal that an item has gone, as a slot that D-Bus can call.
class WatcherSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(const QString&)> itemGone;
public slots:
    void unregistered(const QString& item) { itemGone(item); }
};

// How long a watcher has to list the item it accepted, and how often the item asks again
// in a row before it waits for the next change of watcher.
constexpr int listedWithinMs = 2000;
constexpr int registrationTries = 10;
} // namespace

struct TrayIcon::Private {
    TrayIcon* q;
    QIcon icon;
    QString toolTip;
    QPointer<QMenu> menu;
    QList<QAction*> entries;
    const MenuOffer* offer = nullptr;
    QHash<QString, bool> hostsDrawingMenus; // by bus name: its clicks go back to it
    bool shown = false;
    bool registered = false; // a watcher holds the item; no XEmbed icon then
    QSystemTrayIcon* xembed = nullptr;
    PressPlace* presses = nullptr; // with the XEmbed icon: its clicks are the program's presses
    StatusNotifierItem* item = nullptr;
    DBusMenuExporter* exporter = nullptr;
    QDBusServiceWatcher* watcher = nullptr;
    QString serviceName;
    bool nameHeld = false;
    quint64 attempt = 0;
    int unconfirmed = 0; // registrations in a row that the watcher did not list
    WatcherSignals* watcherSignals = nullptr;

    // The objects hosts read are made once and put on the session bus, again after the bus
    // came back; the bus name that makes the item visible is held only while the icon is shown.
    bool exportOnBus() {
        QDBusConnection bus = SessionBus::connection();
        if (!bus.isConnected())
            return false;
        if (item)
            return true;
        const QString themeName = QStringLiteral("lanternwick");
        item = new StatusNotifierItem(
            icon, toolTip, QIcon::hasThemeIcon(themeName) ? themeName : QString(),
            [this](TrayClick click) {
                if (!registered)
                    return;
                // Hosts give the place in the display's pixels, the menu opens in Qt's.
                if (click.pressAt) {
                    const QScreen* screen = QGuiApplication::primaryScreen();
                    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
                    click.pressAt = (QPointF(*click.pressAt) / ratio).toPoint();
                }
                emit q->clicked(click);
            },
            [this](const QString& host) { return hostDrawsTheMenu(host); }, q);
        exporter = new DBusMenuExporter(q);
        exporter->setMenu(menu, entries);
        exporter->setOffer(offer);
        QObject::connect(exporter, &DBusMenuExporter::standInChosen, q, [this] {
            if (!registered)
                return;
            TrayClick click;
            click.button = TrayClick::Button::Left;
            emit q->clicked(click);
        });
        item->setOffer(offer);
        watcher = new QDBusServiceWatcher(watcherService, bus,
                                          QDBusServiceWatcher::WatchForOwnerChange, q);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, q, [this] {
            unconfirmed = 0;
            registerWithWatcher();
        });
        // Also when the bus itself ends: Qt then reports the watcher gone.
        QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, q, [this] {
            registered = false;
            fallBack();
        });
        putObjectsOn(bus);
        serviceName = QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                          .arg(QCoreApplication::applicationPid());
        return true;
    }

    void putObjectsOn(QDBusConnection bus) {
        const auto contents = QDBusConnection::ExportScriptableContents;
        bus.registerObject(StatusNotifierItem::path(), item, contents);
        bus.registerObject(DBusMenuExporter::path(), exporter, contents);
        watcher->setConnection(bus);
        watchForDroppedItem(bus);
    }

    // Where the program cannot pop its own menu up (Wayland), a click goes back to the host
    // to draw the exported menu; so too from Plasma's shell, which then draws it, so that both
    // buttons give the same menu there, and from GNOME's shell, whose AppIndicator extension
    // draws the menu for a single click and passes the double click on: the program's menu
    // would close the host's. Other hosts would show nothing: the program's own menu opens
    // for them.
    bool hostDrawsTheMenu(const QString& host) {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return true;
        auto known = hostsDrawingMenus.constFind(host);
        if (known == hostsDrawingMenus.cend()) {
            if (hostsDrawingMenus.size() > 64)
                hostsDrawingMenus.clear(); // names of hosts long gone
            const QString process = processOf(host);
            known = hostsDrawingMenus.insert(host, process == QLatin1String("plasmashell") ||
                                                       process == QLatin1String("gnome-shell"));
        }
        return *known;
    }

    // A new bus knows nothing of the item: its objects, its name and its watcher again.
    void busReturned() {
        if (item)
            putObjectsOn(SessionBus::connection());
        nameHeld = false;
        registered = false;
        registerWithWatcher();
    }

    // Asks the watcher to take the item; without one (or without a bus) the XEmbed icon
    // stands in. One round trip, answered later: start-up never waits for the bus.
    void registerWithWatcher() {
        if (!shown || !exportOnBus()) {
            fallBack();
            return;
        }
        QDBusConnection bus = SessionBus::connection();
        if (!nameHeld) {
            nameHeld = bus.registerService(serviceName);
            if (!nameHeld) {
                fallBack();
                return;
            }
        }
        const quint64 mine = ++attempt;
        QDBusMessage call =
            QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                           QStringLiteral("RegisterStatusNotifierItem"));
        call << serviceName;
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), q);
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, q,
                         [this, mine](QDBusPendingCallWatcher* reply) {
                             reply->deleteLater();
                             if (mine != attempt || !shown)
                                 return;
                             if (reply->isError()) {
                                 fallBack();
                                 return;
                             }
                             dropXEmbed();
                             registered = true;
                             // LXQt's menus are Qt's, which draw an icon over the mark.
                             exporter->setIconsBesideMarks(processOf(watcherService) !=
                                                           QLatin1String("lxqt-panel"));
                             QTimer::singleShot(listedWithinMs, q,
                                                [this, mine] { confirmListed(mine); });
                         });
    }

    // A watcher that answered the registration and lost the item on the way (GNOME's
    // extension, when making its proxy fails) shows nothing: asked whether it lists the item,
    // it is given it again.
    bool listsItem(const QStringList& items) const {
        const QString unique = SessionBus::connection().baseService();
        for (const QString& entry : items) {
            for (const QString& name : {serviceName, unique}) {
                if (entry == name || entry.startsWith(name + QLatin1Char('/')))
                    return true;
            }
        }
        return false;
    }

    void confirmListed(quint64 mine) {
        if (mine != attempt || !shown || !registered)
            return;
        QDBusMessage get = QDBusMessage::createMethodCall(
            watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << watcherService << QStringLiteral("RegisteredStatusNotifierItems");
        auto* pending = new QDBusPendingCallWatcher(SessionBus::connection().asyncCall(get), q);
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, q,
                         [this, mine](QDBusPendingCallWatcher* reply) {
                             reply->deleteLater();
                             if (mine != attempt || !shown || !registered)
                                 return;
                             const QDBusMessage answer = reply->reply();
                             // A watcher that cannot tell is taken at its word.
                             const QStringList items = answer.arguments().isEmpty()
                                                           ? QStringList()
                                                           : answer.arguments()
                                                                 .constFirst()
                                                                 .value<QDBusVariant>()
                                                                 .variant()
                                                                 .toStringList();
                             if (reply->isError() || listsItem(items)) {
                                 unconfirmed = 0;
                                 return;
                             }
                             registerAgain();
                         });
    }

    void registerAgain() {
        if (++unconfirmed > registrationTries)
            return;
        registered = false;
        registerWithWatcher();
    }

    void watchForDroppedItem(QDBusConnection bus) {
        if (!watcherSignals) {
            watcherSignals = new WatcherSignals(q);
            watcherSignals->itemGone = [this](const QString& item) {
                if (registered && shown && listsItem({item}))
                    registerAgain();
            };
        }
        bus.connect(watcherService, watcherPath, watcherService,
                    QStringLiteral("StatusNotifierItemUnregistered"), watcherSignals,
                    SLOT(unregistered(QString)));
    }

    void fallBack() {
        // Only an X11 desktop has XEmbed trays; elsewhere the icon waits for a watcher.
        if (!shown || registered || QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        if (!xembed) {
            xembed = new QSystemTrayIcon(icon, q);
            xembed->setToolTip(toolTip);
            presses = new PressPlace(xembed);
            // Qt reports the click from within the press's own delivery: the latest press is
            // this one.
            QObject::connect(xembed, &QSystemTrayIcon::activated, q, [this](auto reason) {
                TrayClick click = trayClickOf(reason);
                click.pressAt = presses->last();
                click.iconArea = [icon = QPointer<QSystemTrayIcon>(xembed)] {
                    return icon ? icon->geometry() : QRect();
                };
                emit q->clicked(click);
            });
        }
        xembed->show();
    }

    void dropXEmbed() {
        delete xembed;
        xembed = nullptr;
        presses = nullptr;
    }
};

TrayIcon::TrayIcon(const QIcon& icon, const QString& toolTip, QObject* parent)
    : Tray(parent), d_(std::make_unique<Private>()) {
    d_->q = this;
    d_->icon = icon;
    d_->toolTip = toolTip;
    SessionBus::onReturn(this, [this] { d_->busReturned(); });
}

// The icon goes before the menu that it may still point to.
TrayIcon::~TrayIcon() {
    hide();
}

void TrayIcon::setMenu(QMenu* menu, const QList<QAction*>& entries, const MenuOffer& offer) {
    d_->menu = menu;
    d_->entries = entries;
    d_->offer = &offer;
    if (d_->exporter) {
        d_->exporter->setMenu(menu, entries);
        d_->exporter->setOffer(&offer);
    }
    if (d_->item)
        d_->item->setOffer(&offer);
}

void TrayIcon::show() {
    if (d_->shown)
        return;
    d_->shown = true;
    d_->registerWithWatcher();
}

void TrayIcon::hide() {
    if (!d_->shown)
        return;
    d_->shown = false;
    ++d_->attempt;
    d_->dropXEmbed();
    // Giving up the name is what tells hosts that the item is gone.
    if (d_->nameHeld)
        SessionBus::connection().unregisterService(d_->serviceName);
    d_->nameHeld = false;
    d_->registered = false;
}

bool TrayIcon::hosted() const {
    return d_->registered || (d_->xembed && QSystemTrayIcon::isSystemTrayAvailable());
}

#include "Tray.moc"
