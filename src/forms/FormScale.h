#pragma once

class QWidget;

// The window layouts are drawn for an 8-point "MS Sans Serif", whose letters are about
// 5.5 pixels wide and whose lines are 13 pixels high. With a larger desktop font every
// position and size grows by the same ratio (never shrinks), so that no caption is cut off.
namespace FormScale {
struct Factors {
    double x = 1.0;
    double y = 1.0;
};
Factors forFont(double averageLetterWidth, double lineHeight);
// Scales the window and every widget in it, then fits labels marked "autoSize" to their text.
void fitToFont(QWidget* form);
} // namespace FormScale
