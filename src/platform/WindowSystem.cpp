/*
 * Records the screen position of each mouse press or double click in the application through one
 * application-wide event filter, which is removed again when the object is destroyed.
 */
#include "platform/WindowSystem.h"

#include <QCoreApplication>
#include <QMouseEvent>

PressPlace::PressPlace(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

PressPlace::~PressPlace() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool PressPlace::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        last_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // The filter only watches; the event goes on to its receiver unchanged.
    return QObject::eventFilter(watched, event);
}
