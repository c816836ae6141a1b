#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

class QMenu;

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

    explicit NotifyIcon(const QIcon& icon, QObject* parent = nullptr);
    ~NotifyIcon() override;

    void add();
    void remove();
    bool present() const;
    // On hosts that draw the menu themselves, the menu is attached while clicks may open it;
    // detached, the host is given an empty one (Qt cannot take an exported menu back).
    void attachMenu(QMenu* menu);

signals:
    void mouseMessageReceived(int message);

private:
    QSystemTrayIcon* icon_;
    std::unique_ptr<QMenu> emptyMenu_;
};
