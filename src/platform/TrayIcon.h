#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

class QAction;
class QMenu;

// The program's icon in the desktop's notification area, shown the way the desktop can take
// it: as a StatusNotifierItem whenever a watcher runs (also one that starts or restarts
// later, and on Wayland), else, on X11, as an XEmbed tray icon. Never both at once.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, const QString& toolTip, QObject* parent = nullptr);
    ~TrayIcon() override;

    // The menu that hosts draw themselves, with every entry in its fixed place (hidden ones
    // too); withheld, they are given an empty one.
    void setMenu(QMenu* menu, const QList<QAction*>& entries);
    void setMenuWithheld(bool withheld);
    void show();
    void hide();
    // The icon's place on the screen where the platform tells it, else empty.
    QRect geometry() const;
    // While `activated` is handled: where the press on the icon was, in screen pixels, when
    // the icon saw the press itself (an XEmbed icon); else none.
    std::optional<QPoint> pressPosition() const;
    // While `activated` is handled: the activation token that the host gave with the click,
    // for raising a window; else empty.
    QString activationToken() const;
    // Whether a tray host shows the icon now: a watcher holds the item, or an XEmbed tray
    // runs for the XEmbed icon.
    bool hosted() const;

signals:
    // A click that the program handles (hosts that draw the menu keep theirs).
    void activated(QSystemTrayIcon::ActivationReason reason);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};
