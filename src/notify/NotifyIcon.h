#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <optional>

#include "platform/Tray.h"

class Clock;
class PopupMenu;

// The program's icon in the notification area: put in place and taken away, and the notice
// when no tray host shows it. Its clicks are told as the mouse message numbers the menu's
// rules are written in.
class NotifyIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int WM_LBUTTONDOWN = 513;
    static constexpr int WM_LBUTTONDBLCLK = 515;
    static constexpr int WM_RBUTTONDOWN = 516;
    static constexpr int WM_RBUTTONDBLCLK = 518;
    static constexpr int WM_MBUTTONDOWN = 519;

    static QString tip() { return QStringLiteral(" Lanternwick by Vutro "); }
    static int mouseMessage(const TrayClick& click);

    // The icon comes from `makeTray`; the wait before saying that no host shows it, from
    // `clock`.
    NotifyIcon(const QIcon& icon, const TrayFactory& makeTray, Clock& clock,
               QObject* parent = nullptr);
    ~NotifyIcon() override;

    void add();
    void remove();
    bool present() const;
    // The menu that hosts drawing menus themselves show, or the entry that stands in for it
    // while a window waits (see Tray::setMenuStandIn).
    void attachMenu(PopupMenu* menu);
    void setMenuStandIn(const QString& windowTitle);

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
