#include "platform/TrayIcon.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

#include "platform/PressPlace.h"
#include "platform/posix/SessionBus.h"
#include "tray/DBusMenuExporter.h"
#include "tray/StatusNotifierItem.h"

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

struct TrayIcon::Private {
    TrayIcon* q;
    QIcon icon;
    QString toolTip;
    QPointer<QMenu> menu;
    QList<QAction*> entries;
    bool withheld = false;
    bool shown = false;
    bool registered = false; // a watcher holds the item; no XEmbed icon then
    QSystemTrayIcon* xembed = nullptr;
    PressPlace* presses = nullptr; // with the XEmbed icon: its clicks are the program's presses
    bool inXEmbedClick = false;
    StatusNotifierItem* item = nullptr;
    DBusMenuExporter* exporter = nullptr;
    QDBusServiceWatcher* watcher = nullptr;
    QString serviceName;
    bool nameHeld = false;
    quint64 attempt = 0;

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
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (registered)
                    q->report(reason);
            },
            q);
        exporter = new DBusMenuExporter(q);
        exporter->setMenu(menu, entries);
        exporter->setWithheld(withheld);
        QObject::connect(exporter, &DBusMenuExporter::withheldMenuRequested, q, [this] {
            if (registered)
                q->report(QSystemTrayIcon::Context);
        });
        item->setMenuWithheld(withheld);
        watcher = new QDBusServiceWatcher(watcherService, bus,
                                          QDBusServiceWatcher::WatchForOwnerChange, q);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, q,
                         [this] { registerWithWatcher(); });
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
        // While the menu is withheld the item names "/" as its menu, so that hosts pass clicks
        // on; Plasma asks that path for a menu all the same, and must find the withheld one
        // (whose request is the click it never passes on).
        bus.registerObject(QStringLiteral("/"), exporter, contents);
        watcher->setConnection(bus);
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
                         });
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
                inXEmbedClick = true;
                q->report(reason);
                inXEmbedClick = false;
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

void TrayIcon::setMenu(QMenu* menu, const QList<QAction*>& entries) {
    d_->menu = menu;
    d_->entries = entries;
    if (d_->exporter)
        d_->exporter->setMenu(menu, entries);
}

void TrayIcon::setMenuWithheld(bool withheld) {
    d_->withheld = withheld;
    if (d_->exporter)
        d_->exporter->setWithheld(withheld);
    if (d_->item)
        d_->item->setMenuWithheld(withheld);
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

QRect TrayIcon::geometry() const {
    return d_->xembed ? d_->xembed->geometry() : QRect();
}

std::optional<QPoint> TrayIcon::pressPosition() const {
    if (!d_->inXEmbedClick || !d_->presses)
        return std::nullopt;
    return d_->presses->last();
}

QString TrayIcon::activationToken() const {
    return d_->item ? d_->item->clickToken() : QString();
}

bool TrayIcon::hosted() const {
    return d_->registered || (d_->xembed && QSystemTrayIcon::isSystemTrayAvailable());
}
