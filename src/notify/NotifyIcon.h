#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>

#include "platform/Tray.h"

class Clock;
class MenuOffer;
class PopupMenu;

// The program's icon in the notification area: put in place and taken away, and the notice
// when no tray host shows it. Its clicks come as the platform built them.
class NotifyIcon : public QObject {
    Q_OBJECT
public:
    static QString tip() { return QStringLiteral(" Lanternwick by Vutro "); }

    // The icon comes from `makeTray`; the wait before saying that no host shows it, from
    // `clock`.
    NotifyIcon(const QIcon& icon, const TrayFactory& makeTray, Clock& clock,
               QObject* parent = nullptr);
    ~NotifyIcon() override;

    void add();
    void remove();
    bool present() const;
    // The menu that hosts drawing menus themselves show, and whether it is offered now (see
    // Tray::setMenu).
    void attachMenu(PopupMenu* menu, const MenuOffer& offer);

    // What the program says when no tray host has shown the icon a while after start.
    static QString unseenSummary();
    static QString unseenText();
    static constexpr int unseenAfterMs = 10000;

signals:
    void clicked(const TrayClick& click);
    // No tray host took the icon in the first while after it was added: the user sees
    // nothing of the program. Said once; the icon still docks when a host comes.
    void unseen();

private:
    std::unique_ptr<Tray> icon_;
    Clock& clock_;
    bool present_ = false;
    bool checkedForHost_ = false;
};
