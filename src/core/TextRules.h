#pragma once

#include <QString>

// Text rules shared by every window: trimming removes spaces only (never tabs), and numbers
// are made whole with halves going to the even neighbour.
namespace TextRules {
QString trimSpaces(const QString& text);
QString withoutLineBreaks(QString text);
int roundHalfEven(double value);
// A name as menus show it: without control characters (C0, DEL, C1), without the invisible
// format characters (the bidirectional marks, embeddings, overrides and isolates, zero-width
// characters) that could make it read as another text, and without line or paragraph
// separators.
// The stored name keeps them.
QString shownLabel(const QString& name);
// A caption as a screen reader speaks it: "&x" is x, whose access key it marks, "&&" a plain
// ampersand, and a last "&" nothing.
QString spokenCaption(const QString& caption);
} // namespace TextRules

using TextRules::withoutLineBreaks;
