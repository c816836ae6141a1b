#pragma once

#include <QString>

// The program-wide values, fixed at start and read by every window.
struct ModLanternwick {
    QString AppFolder;     // the program's folder, always ending in one separator
    QString ProgramFolder; // the same as the platform reports it (no separator but at the root)
    int PixelTwipsX = 15;
    int PixelTwipsY = 15;
    bool AutoStartOn = false;
    QString ArgumentString; // everything after the program's name on its command line
    // The database read at start was rejected, and the first save keeps that file first.
    bool DatabaseRejected = false;
    // Why someone other than the user may have written the items read at start (the file's
    // owner, or who else may write it): AutoStart then waits for the user. Empty once the
    // user has confirmed the items in Options.
    QString DatabaseWritableByOthers;
};
