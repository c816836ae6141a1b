#pragma once

#include <QObject>
#include <QSystemTrayIcon>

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
    // On hosts that draw the menu themselves: the menu the host shows. It is attached once;
    // exchanging an exported menu crashes Qt 6.4.
    void attachMenu(QMenu* menu);

signals:
    void mouseMessageReceived(int message);

private:
    QIcon picture_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    bool present_ = false;
};
