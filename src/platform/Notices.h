#pragma once

#include <QString>

// Notices that no window of the program shows.

// A notice in the desktop's own notification bubble, where the desktop has one; nobody waits
// for it to be shown.
void showDesktopNotification(const QString& summary, const QString& text);
