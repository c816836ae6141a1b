/*
 * Centres a window on the screen in twips, axis by axis: the menu form rounds halves to even and
 * clamps at zero, the help form keeps fractions.
 */
#include "about/AboutPlacement.h"

#include "core/TextRules.h"

namespace AboutPlacement {

namespace {
// Screen 100, window 31 gives 34.5, rounded to 34; a window larger than the screen gives 0.
int centred(int screen, int window) {
    int v = TextRules::roundHalfEven((screen - window) / 2.0);
    if (v > screen - window)
        v = screen - window;
    return v < 0 ? 0 : v;
}
} // namespace

QPoint fromMenu(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    return {centred(screenWidth, windowWidth), centred(screenHeight, windowHeight)};
}

QPointF forHelp(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    return {(screenWidth - windowWidth) / 2.0, (screenHeight - windowHeight) / 2.0};
}

} // namespace AboutPlacement
