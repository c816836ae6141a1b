#pragma once

#include <QPoint>

// Where the About window goes, in twips.
namespace AboutPlacement {
// From the menu: centred, halves to even, kept inside the screen's top-left corner.
QPoint fromMenu(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
// For the help switches: centred with fractions and no limits (rounded only to place it).
QPointF forHelp(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
} // namespace AboutPlacement
