#include "platform/FrameExtents.h"

#include <QWidget>

// Windows draws the frame itself and Qt knows it as soon as the window exists.
QMargins frameExtents(const QWidget* window) {
    const QRect inside = window->geometry(), outside = window->frameGeometry();
    return {inside.left() - outside.left(), inside.top() - outside.top(),
            outside.right() - inside.right(), outside.bottom() - inside.bottom()};
}

QPoint frameTopLeft(const QWidget* window) {
    return window->frameGeometry().topLeft();
}
