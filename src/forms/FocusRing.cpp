/*
 * One QFocusFrame per marked window, found by object name and made on first use, moves onto each
 * newly focused widget. A single focusChanged connection, made at the first keepVisible call,
 * serves every marked window.
 */
#include "forms/FocusRing.h"

#include <QApplication>
#include <QFocusFrame>
#include <QWidget>

namespace {

const char* const ringed = "lanternwick-focus-ring";

void follow(QWidget* focus) {
    if (!focus || !focus->window()->property(ringed).toBool() || focus->isWindow())
        return;
    QWidget* window = focus->window();
    auto* ring = window->findChild<QFocusFrame*>(QString::fromLatin1(ringed));
    if (!ring) {
        ring = new QFocusFrame(window);
        ring->setObjectName(QString::fromLatin1(ringed));
    }
    ring->setWidget(focus);
}

} // namespace

namespace FocusRing {

void keepVisible(QWidget* window) {
    static const bool following = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp,
                         [](QWidget*, QWidget* now) { follow(now); });
        return true;
    }();
    Q_UNUSED(following);
    window->setProperty(ringed, true);
    // Placed now, as the focus may already be inside the window before any change arrives.
    follow(window->focusWidget());
}

} // namespace FocusRing
