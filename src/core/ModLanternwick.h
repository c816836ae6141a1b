#pragma once

#include <QString>

// The program-wide values, fixed at start and read by every window.
struct ModLanternwick {
    QString AppFolder;     // the program's folder, always ending in one separator
    QString ProgramFolder; // the same as the platform reports it (no separator but at the root)
    int PixelTwipsX = 15;
    int PixelTwipsY = 15;
    QString ArgumentString; // everything after the program's name on its command line
};
