#include "platform/WindowSystem.h"

#include <QEvent>
#include <QWidget>
#include <QtGlobal>
#include <windows.h>

bool activateWithToken(QWidget*, const QString&) {
    return false; // the shell lets the program that a tray click reached take the foreground
}

// The shell lets a program that the user's input reached hand the foreground on to the
// programs it starts; there is nothing to announce.
LaunchNotice announceLaunch(const QString&) {
    return {};
}

void withdrawLaunch(const LaunchNotice&) {}

// Windows draws the frame itself and Qt knows it as soon as the window exists.
QMargins frameExtents(const QWidget* window) {
    const QRect inside = window->geometry(), outside = window->frameGeometry();
    return {inside.left() - outside.left(), inside.top() - outside.top(),
            outside.right() - inside.right(), outside.bottom() - inside.bottom()};
}

QPoint frameTopLeft(const QWidget* window) {
    return window->frameGeometry().topLeft();
}

namespace {

// Windows' own rules for a fixed tool window: a thin title bar without a system menu or its
// buttons, and no taskbar button (the shell lists only windows without WS_EX_TOOLWINDOW).
// Qt gives its tool windows the taskbar button of an application window when they have no
// owner, as these have not: the styles are set on the native window at each show.
void applyToolStyles(QWidget* window) {
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    SetWindowLongPtrW(handle, GWL_STYLE,
                      style &
                          ~LONG_PTR(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    const LONG_PTR extended = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE,
                      (extended | WS_EX_TOOLWINDOW) & ~LONG_PTR(WS_EX_APPWINDOW));
    // The frame is drawn anew with the changed styles.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

class ToolStylesBeforeShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() &&
            (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange))
            applyToolStyles(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

// The taskbar button a Linux desktop gives Options and About (a way back to a window lost behind
// others) has no place here: the shell keeps tool windows off its taskbar, and a click on the
// icon brings a waiting window forward.
void keepFixedToolWindow(QWidget* window, TaskbarButton) {
    window->installEventFilter(new ToolStylesBeforeShow(window));
}

QString unreachableDisplay() {
    return {}; // the desktop is always there for a program that a user starts
}

// Outside any namespace, as Qt requires.
static void loadPictures() {
    Q_INIT_RESOURCE(pictures);
}

void loadPlatformPictures() {
    loadPictures();
}
