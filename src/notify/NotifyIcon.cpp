#include "notify/NotifyIcon.h"

#include <QMenu>
#include <QTimer>

int NotifyIcon::mouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONDOWN;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONDOWN;
    default:
        return 0;
    }
}

NotifyIcon::NotifyIcon(const QIcon& icon, QObject* parent) : QObject(parent), picture_(icon) {}

// The icon goes before the menu that it may still point to.
NotifyIcon::~NotifyIcon() {
    delete icon_;
}

// The icon is put in place as soon as the program waits for events (at the latest at the
// first message box), so that a start with "/EXIT" that ends at once never has to dock one.
// From then on Qt keeps it docked by itself: it docks as soon as a tray host appears and
// again after the host restarts, so nothing here polls for one.
void NotifyIcon::add() {
    present_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!present_)
            return;
        if (!icon_) {
            icon_ = new QSystemTrayIcon(picture_, this);
            icon_->setToolTip(tip());
            connect(icon_, &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason reason) {
                        emit mouseMessageReceived(mouseMessage(reason));
                    });
            if (menu_)
                icon_->setContextMenu(menu_);
        }
        icon_->show();
    });
}

void NotifyIcon::remove() {
    present_ = false;
    if (icon_)
        icon_->hide();
}

bool NotifyIcon::present() const {
    return present_;
}

void NotifyIcon::attachMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_)
        icon_->setContextMenu(menu);
}
