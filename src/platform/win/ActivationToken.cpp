#include "platform/ActivationToken.h"

bool activateWithToken(QWidget*, const QString&) {
    return false; // the shell lets the program that a tray click reached take the foreground
}
