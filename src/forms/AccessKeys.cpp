/*
 * An event filter on a window's buttons turns a Shortcut event into an immediate click. The filter
 * is parented to the window, so it lives as long as the window does. Only buttons that exist when
 * pressAtOnce runs get it.
 */
#include "forms/AccessKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>

namespace {

class PressAtOnce : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Two controls with the same key take turns at the focus: that stays Qt's.
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return false;
        if (button->isEnabled()) {
            if (button->isCheckable() && (button->focusPolicy() & Qt::TabFocus))
                button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        }
        // True also for a disabled button: the event is consumed, so Qt starts no delayed press of
        // its own.
        return true;
    }
};

} // namespace

void AccessKeys::pressAtOnce(QWidget* window) {
    auto* filter = new PressAtOnce(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        button->installEventFilter(filter);
}
