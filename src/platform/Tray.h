#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

// The program's icon in the desktop's notification area, as the program uses it; the
// platform's TrayIcon is the real one, and tests put one of their own in its place.
class Tray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The menu that hosts draw themselves, with every entry in its fixed place (hidden ones
    // too); withheld, they are given an empty one.
    virtual void setMenu(QMenu* menu, const QList<QAction*>& entries) = 0;
    virtual void setMenuWithheld(bool withheld) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // The icon's place on the screen where the platform tells it, else empty.
    virtual QRect geometry() const = 0;
    // While `activated` is handled: where the press on the icon was, in screen pixels, when
    // the icon saw the press itself (an XEmbed icon); else none.
    virtual std::optional<QPoint> pressPosition() const = 0;
    // While `activated` is handled: the activation token that the host gave with the click,
    // for raising a window; else empty.
    virtual QString activationToken() const = 0;
    // Whether a tray host shows the icon now.
    virtual bool hosted() const = 0;

signals:
    // A click that the program handles (hosts that draw the menu keep theirs).
    void activated(QSystemTrayIcon::ActivationReason reason);
};

// Makes the program's icon with its picture and tooltip.
using TrayFactory = std::function<std::unique_ptr<Tray>(const QIcon&, const QString&)>;
