#pragma once

#include <QString>

// Whether the display that Qt is about to open can be opened: Qt's platform plugins abort the
// program when it cannot. Empty when it can (or there is nothing to open, as on Windows);
// else one line saying which display failed, for standard error.
QString unreachableDisplay();
