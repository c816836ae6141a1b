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

// A click on the icon that reaches the program, as one event: which button, whether it was
// the second press of a double click, where the press was when the icon saw it itself (an
// XEmbed icon), how to learn the icon's area (asked only when needed: it can cost a round
// trip to the display server), and the host's activation token for raising a window.
struct TrayClick {
    enum class Button { None, Left, Right, Middle };
    Button button = Button::None;
    bool doubleClick = false;
    std::optional<QPoint> pressAt;
    std::function<QRect()> iconArea;
    QString activationToken;

    // The button and count of a click that Qt or a host reported in its own terms.
    static TrayClick fromReason(QSystemTrayIcon::ActivationReason reason) {
        TrayClick click;
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            click.button = Button::Left;
            break;
        case QSystemTrayIcon::DoubleClick:
            click.button = Button::Left;
            click.doubleClick = true;
            break;
        case QSystemTrayIcon::Context:
            click.button = Button::Right;
            break;
        case QSystemTrayIcon::MiddleClick:
            click.button = Button::Middle;
            break;
        default:
            break;
        }
        return click;
    }
};

// The program's icon in the desktop's notification area, as the program uses it; the
// platform's TrayIcon is the real one, and tests put one of their own in its place.
class Tray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The menu that hosts draw themselves, with every entry in its fixed place (hidden ones
    // too).
    virtual void setMenu(QMenu* menu, const QList<QAction*>& entries) = 0;
    // While a window of the program waits for the user, the menu is not offered: hosts that
    // draw menus get one entry with the window's title in its place, and choosing it is
    // reported as a left click, which brings the window back. Empty: the menu again.
    virtual void setMenuStandIn(const QString& windowTitle) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // The icon's place on the screen where the platform tells it, else empty.
    virtual QRect geometry() const = 0;
    // While a click is reported: where the press on the icon was, in screen pixels, when the
    // icon saw the press itself (an XEmbed icon); else none.
    virtual std::optional<QPoint> pressPosition() const = 0;
    // While a click is reported: the activation token that the host gave with the click, for
    // raising a window; else empty.
    virtual QString activationToken() const = 0;
    // Whether a tray host shows the icon now.
    virtual bool hosted() const = 0;

signals:
    // A click that the program handles (hosts that draw the menu keep theirs).
    void clicked(const TrayClick& click);

protected:
    // Reports the click that Qt or the host reported in its own terms; the press place and
    // the token are the ones of this click.
    void report(QSystemTrayIcon::ActivationReason reason) {
        TrayClick click = TrayClick::fromReason(reason);
        click.pressAt = pressPosition();
        click.iconArea = [this] { return geometry(); };
        click.activationToken = activationToken();
        emit clicked(click);
    }
};

// Makes the program's icon with its picture and tooltip.
using TrayFactory = std::function<std::unique_ptr<Tray>(const QIcon&, const QString&)>;
