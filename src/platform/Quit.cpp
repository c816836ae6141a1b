/*
 * Forwards to QCoreApplication::quit(), which makes the running exec() return.
 */
#include "platform/Quit.h"

#include <QCoreApplication>

void quitEventLoop() {
    QCoreApplication::quit();
}
