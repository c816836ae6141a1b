#pragma once

#include <QPoint>

// Whether a menu can be popped up at the mouse pointer on its own (not on Wayland, where a
// pop-up needs a parent window and the pointer's position is unknown).
bool canPopUpAtCursor();

// Where the mouse pointer is, in screen pixels.
QPoint pointerPosition();
