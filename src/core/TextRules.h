#pragma once

#include <QString>

// Text rules shared by every window: trimming removes spaces only (never tabs), and numbers
// are made whole with halves going to the even neighbour.
namespace TextRules {
QString trimSpaces(const QString& text);
QString withoutLineBreaks(QString text);
int roundHalfEven(double value);
} // namespace TextRules

using TextRules::withoutLineBreaks;
