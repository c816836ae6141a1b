#include "platform/Tray.h"

#include <QEvent>
#include <QMenu>
#include <windows.h>

namespace {
// The shell lets the program that a click on its icon reached take the foreground, and only
// the foreground window gets the keyboard and learns of a click elsewhere: without this the
// menu would ignore its access keys and Escape and stay open after a click outside it.
class ForegroundOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                SetForegroundWindow(reinterpret_cast<HWND>(menu->winId()));
        return false;
    }
};
} // namespace

// Windows has one notification area, and Qt's tray icon speaks to it directly.
struct TrayIcon::Private {
    QSystemTrayIcon* icon = nullptr;
};

TrayIcon::TrayIcon(const QIcon& icon, const QString& toolTip, QObject* parent)
    : Tray(parent), d_(std::make_unique<Private>()) {
    d_->icon = new QSystemTrayIcon(icon, this);
    d_->icon->setToolTip(toolTip);
    // The shell reports clicks as messages without the press's place or a token.
    connect(d_->icon, &QSystemTrayIcon::activated, this, [this](auto reason) {
        TrayClick click = trayClickOf(reason);
        click.iconArea = [icon = d_->icon] { return icon->geometry(); };
        emit clicked(click);
    });
}

TrayIcon::~TrayIcon() {
    hide();
}

// The program pops its own menu up on every click there.
void TrayIcon::setMenu(QMenu* menu, const QList<QAction*>&, const MenuOffer&) {
    if (menu)
        menu->installEventFilter(new ForegroundOnShow(menu));
}

void TrayIcon::show() {
    d_->icon->show();
}

void TrayIcon::hide() {
    d_->icon->hide();
}

bool TrayIcon::hosted() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}
