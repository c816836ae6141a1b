#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <optional>

#include "platform/Tray.h"

class Clock;
class PopupMenu;

// The program's icon in the notification area. Clicks arrive as mouse message numbers.
class NotifyIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int WM_LBUTTONDOWN = 513;
    static constexpr int WM_LBUTTONDBLCLK = 515;
    static constexpr int WM_RBUTTONDOWN = 516;
    static constexpr int WM_RBUTTONDBLCLK = 518;
    static constexpr int WM_MBUTTONDOWN = 519;

    static QString tip() { return QStringLiteral(" Lanternwick by Vutro "); }
    static int mouseMessage(QSystemTrayIcon::ActivationReason reason);

    // The icon comes from `makeTray`; the wait before saying that no host shows it, from
    // `clock`.
    NotifyIcon(const QIcon& icon, const TrayFactory& makeTray, Clock& clock,
               QObject* parent = nullptr);
    ~NotifyIcon() override;

    void add();
    void remove();
    bool present() const;
    // The menu that hosts drawing menus themselves show; withheld, they show nothing.
    void attachMenu(PopupMenu* menu);
    void setMenuWithheld(bool withheld);
    // Where the icon is on the screen, where the tray tells it; else empty.
    QRect geometry() const;
    // While a click's message is handled: where the press was, when the icon saw it.
    std::optional<QPoint> pressPosition() const;
    // While a click's message is handled: the host's activation token for it, if any.
    QString activationToken() const;

    // What the program says when no tray host has shown the icon a while after start.
    static QString unseenSummary();
    static QString unseenText();
    static constexpr int unseenAfterMs = 10000;

signals:
    void mouseMessageReceived(int message);
    // No tray host took the icon in the first while after it was added: the user sees
    // nothing of the program. Said once; the icon still docks when a host comes.
    void unseen();

private:
    std::unique_ptr<Tray> icon_;
    Clock& clock_;
    bool present_ = false;
    bool checkedForHost_ = false;
};
