#pragma once

#include <QColor>
#include <QPalette>

// How well text or a mark stands out from what is behind it, as WCAG measures it.
namespace Legibility {
// From 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);
// The palette's link colour where it reads as well as text should (4.5:1 on the window),
// else its text colour: a dark palette often keeps a light one's blue.
QColor linkColour(const QPalette& palette);
} // namespace Legibility
