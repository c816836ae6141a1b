/*
 * Tells whether a menu can pop up at the pointer, and where the pointer is.
 */
#include "platform/TrayHost.h"

#include <QCursor>
#include <QGuiApplication>

bool canPopUpAtCursor() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPoint pointerPosition() {
    return QCursor::pos();
}
