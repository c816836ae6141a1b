/*
 * Returns Qt's active window: this program's, or null.
 */
#include "platform/ActiveWindow.h"

#include <QApplication>

QWidget* activeProgramWindow() {
    return QApplication::activeWindow();
}
