#pragma once

#include <QString>

namespace Version {
int major();
int minor();
// "Version _.__ - For ... Systems" with the version field (characters 9 to 12) filled in.
// Numbers longer than their field show only their leading digits.
QString labelCaption(int major, int minor, const QString& platformText);
// Characters 9 to 12 of the label: what the database header carries.
QString field(const QString& caption);
} // namespace Version
