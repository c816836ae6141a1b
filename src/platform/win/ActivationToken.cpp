#include "platform/ActivationToken.h"

bool activateWithToken(QWidget*, const QString&) {
    return false; // the shell lets the program that a tray click reached take the foreground
}

// The shell lets a program that the user's input reached hand the foreground on to the
// programs it starts; there is nothing to announce.
LaunchNotice announceLaunch(const QString&) {
    return {};
}

void withdrawLaunch(const LaunchNotice&) {}
