#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

// The window manager's frame around a shown top-level window. Qt's own idea of it can lag
// behind the manager (it may still count no frame for a window long framed), which puts
// windows placed beside it one frame off.
QMargins frameExtents(const QWidget* window);
// The top left corner of that frame on the screen, as the manager has placed it.
QPoint frameTopLeft(const QWidget* window);
