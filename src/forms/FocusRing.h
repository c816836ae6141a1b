#pragma once

class QWidget;

// A ring in the window's text colour around whichever control of `window` has the focus,
// from the window's first show and whether the focus came by keyboard or mouse: the styles'
// own focus marks are faint (a dotted line, a pale outline) and drawn only after Tab.
namespace FocusRing {
void keepVisible(QWidget* window);
}
