#include "notify/NotifyIcon.h"

#include "notify/PopupMenu.h"
#include <QTimer>

#include "core/Clock.h"

NotifyIcon::NotifyIcon(const QIcon& icon, const TrayFactory& makeTray, Clock& clock,
                       QObject* parent)
    : QObject(parent), icon_(makeTray(icon, tip())), clock_(clock) {
    connect(icon_.get(), &Tray::clicked, this, &NotifyIcon::clicked);
}

NotifyIcon::~NotifyIcon() = default;

// The icon is put in place as soon as the program waits for events (at the latest at the
// first message box), so that a start with "/EXIT" that ends at once never has to dock one.
// From then on it follows the desktop by itself: it docks as soon as a tray host appears
// and again after the host restarts, so nothing here polls for one.
void NotifyIcon::add() {
    present_ = true;
    QTimer::singleShot(0, this, [this] {
        if (present_)
            icon_->show();
    });
    if (checkedForHost_)
        return;
    checkedForHost_ = true;
    clock_.after(unseenAfterMs, this, [this] {
        if (present_ && !icon_->hosted())
            emit unseen();
    });
}

QString NotifyIcon::unseenSummary() {
    return QStringLiteral("Lanternwick is running, but its icon cannot be seen");
}

QString NotifyIcon::unseenText() {
    return QStringLiteral(
        "This desktop shows no tray icons. Add a notification area (system tray) to your "
        "panel, or on GNOME turn on the \"AppIndicator and KStatusNotifierItem Support\" "
        "extension; the icon appears as soon as there is one.");
}

void NotifyIcon::remove() {
    present_ = false;
    icon_->hide();
}

bool NotifyIcon::present() const {
    return present_;
}

void NotifyIcon::attachMenu(PopupMenu* menu, const MenuOffer& offer) {
    icon_->setMenu(menu, menu->entries(), offer);
}
