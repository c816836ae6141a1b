#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

#include "core/TrayClick.h"

class MenuOffer;
class QAction;
class QMenu;

// The button and count of a click that Qt's own tray icon reported.
inline TrayClick trayClickOf(QSystemTrayIcon::ActivationReason reason) {
    TrayClick click;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        click.button = TrayClick::Button::Left;
        break;
    case QSystemTrayIcon::DoubleClick:
        click.button = TrayClick::Button::Left;
        click.doubleClick = true;
        break;
    case QSystemTrayIcon::Context:
        click.button = TrayClick::Button::Right;
        break;
    case QSystemTrayIcon::MiddleClick:
        click.button = TrayClick::Button::Middle;
        break;
    default:
        break;
    }
    return click;
}

// The program's icon in the desktop's notification area, as the program uses it; the
// platform's TrayIcon is the real one, and tests put one of their own in its place.
class Tray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The menu that hosts draw themselves, with every entry in its fixed place (hidden ones
    // too), and whether it is offered now: while the offer withholds it, hosts that draw menus
    // get one entry with the waiting window's title in its place, and choosing it is reported
    // as a left click, which brings the window back. Both outlive the icon.
    virtual void setMenu(QMenu* menu, const QList<QAction*>& entries, const MenuOffer& offer) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Whether a tray host shows the icon now.
    virtual bool hosted() const = 0;

signals:
    // A click that the program handles (hosts that draw the menu keep theirs), built whole
    // where the system reported it.
    void clicked(const TrayClick& click);
};

// Makes the program's icon with its picture and tooltip.
using TrayFactory = std::function<std::unique_ptr<Tray>(const QIcon&, const QString&)>;

// The program's icon in the desktop's notification area, shown the way the desktop can take
// it: as a StatusNotifierItem whenever a watcher runs (also one that starts or restarts
// later, and on Wayland), else, on X11, as an XEmbed tray icon. Never both at once. On
// Windows, the shell's notification icon.
class TrayIcon : public Tray {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, const QString& toolTip, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setMenu(QMenu* menu, const QList<QAction*>& entries, const MenuOffer& offer) override;
    void show() override;
    void hide() override;
    bool hosted() const override;

    // The real icons, for the program.
    static TrayFactory factory() {
        return [](const QIcon& icon, const QString& toolTip) -> std::unique_ptr<Tray> {
            return std::make_unique<TrayIcon>(icon, toolTip);
        };
    }

private:
    struct Private;
    std::unique_ptr<Private> d_;
};
