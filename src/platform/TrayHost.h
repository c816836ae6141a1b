#pragma once

// Whether the desktop's tray is a StatusNotifierItem host, which draws the icon's menu
// itself, rather than an XEmbed tray, where the program pops its menu up.
bool trayHostDrawsMenus();
