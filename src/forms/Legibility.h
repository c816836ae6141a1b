#pragma once

#include <QColor>
#include <QPalette>

class QAbstractItemView;

// How well text or a mark stands out from what is behind it, as WCAG measures it.
namespace Legibility {
// From 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);
// The palette's link colour where it reads as well as text should (4.5:1 on the window),
// else its text colour: a dark palette often keeps a light one's blue.
QColor linkColour(const QPalette& palette);
// The view's selected rows drawn as when it has the focus, also while another control has
// it: styles shade an unfocused selection so lightly (Windows' near-white) that a user no
// longer sees which entries the buttons beside the list act on.
void keepSelectionVisible(QAbstractItemView* view);
} // namespace Legibility
