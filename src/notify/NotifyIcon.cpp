#include "notify/NotifyIcon.h"

#include <QMenu>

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

NotifyIcon::NotifyIcon(const QIcon& icon, QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(icon, this)) {
    icon_->setToolTip(tip());
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                emit mouseMessageReceived(mouseMessage(reason));
            });
}

// The icon goes before the menu that it may still point to.
NotifyIcon::~NotifyIcon() {
    delete icon_;
}

// Qt keeps a shown icon docked by itself: it docks as soon as a tray host appears and again
// after the host restarts, so nothing here polls for one.
void NotifyIcon::add() {
    icon_->show();
}

void NotifyIcon::remove() {
    icon_->hide();
}

bool NotifyIcon::present() const {
    return icon_->isVisible();
}

void NotifyIcon::attachMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}
