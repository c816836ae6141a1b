#include "platform/ActiveWindow.h"

#include <QApplication>

bool programWindowActive() {
    return QApplication::activeWindow() != nullptr;
}
