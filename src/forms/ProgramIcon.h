#pragma once

#include <QIcon>

// The lantern: the notification icon, the windows' icon and the About window's picture.
QIcon programIcon();
